#include "feeds/FeedDocument.h"

#include <charconv>
#include <climits>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "xml/XmlReader.h"

namespace lentix {

namespace {

// Leading blanks, an optional sign, decimal digits and nothing after them, within int's range.
std::optional<int> ReadInteger(std::string_view text) {
  std::size_t start = text.find_first_not_of(' ');
  if (start == text.npos) {
    return std::nullopt;
  }
  text.remove_prefix(start);
  bool negative = text.front() == '-';
  if (negative || text.front() == '+') {
    text.remove_prefix(1);
  }
  if (text.empty() || text.front() < '0' || text.front() > '9') {
    return std::nullopt;
  }
  unsigned long long magnitude = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  unsigned long long limit = negative ? 0ULL + INT_MAX + 1 : INT_MAX;
  if (error != std::errc() || end != text.data() + text.size() || magnitude > limit) {
    return std::nullopt;
  }
  return negative ? static_cast<int>(-static_cast<long long>(magnitude))
                  : static_cast<int>(magnitude);
}

// Takes what the feed document gives from its nodes as they are read, without a tree. The value of
// an element's first child node is the text of a text or CDATA node, empty when it is an element,
// nothing when the element has no child at all: so the node that follows the element's start
// decides it.
class FeedDocumentReader final : public XmlNodeHandler {
 public:
  void StartElement(std::string_view name, const char**) override {
    TakeFirstChild(std::string_view());
    switch (depth_++) {
      case 0:
        rootIsLentix_ = name == "Lentix";
        break;
      case 1:
        rssInPlace_ = rootIsLentix_ && name == "rss";
        break;
      case 2:
        channelInPlace_ = rssInPlace_ && name == "channel";
        break;
      case 3:
        itemInPlace_ = channelInPlace_ && name == "item";
        title_.clear();
        description_.clear();
        hasPageAddress_ = true;
        break;
      case 4:
        if (itemInPlace_) {
          hasPageAddress_ = hasPageAddress_ && name != kNoPageAddress;
          awaiting_ = name == "title"         ? Awaiting::Title
                      : name == "description" ? Awaiting::Description
                                              : Awaiting::Nothing;
        }
        break;
    }
    if (size_ == Size::NotFound && name == "originalSize") {
      bool inPlace = depth_ == 2 && rootIsLentix_;
      size_ = inPlace ? Size::NoChild : Size::Elsewhere;
      awaiting_ = inPlace ? Awaiting::Size : awaiting_;
    }
  }

  void EndElement() override {
    if (awaiting_ == Awaiting::Title || awaiting_ == Awaiting::Description) {
      // A title or description without a value resets both.
      title_.clear();
      description_.clear();
    }
    awaiting_ = Awaiting::Nothing;
    if (--depth_ == 3 && itemInPlace_ && !title_.empty() && !description_.empty()) {
      accepted_.push_back({std::make_unique<TMyRSSitem>(title_, description_), hasPageAddress_});
    }
  }

  void Value(XmlNodeKind, std::string_view value) override { TakeFirstChild(value); }

  // The originalSize value; throws when the document has none or it is not an integer.
  int FullSize() const {
    switch (size_) {
      case Size::NotFound:
        throw std::runtime_error("no originalSize element");
      case Size::Elsewhere:
        return 0;
      case Size::NoChild:
        throw std::runtime_error("originalSize is empty");
      case Size::Value:
        break;
    }
    std::optional<int> size = ReadInteger(sizeText_);
    if (!size) {
      throw std::runtime_error("originalSize \"" + sizeText_ + "\" is not an integer");
    }
    return *size;
  }

  void MoveItemsInto(FeedItemList& items) {
    for (Accepted& accepted : accepted_) {
      items.Append(std::move(accepted.item), accepted.hasPageAddress);
    }
  }

 private:
  enum class Awaiting { Nothing, Size, Title, Description };
  struct Accepted {
    std::unique_ptr<TMyRSSitem> item;
    bool hasPageAddress;
  };
  enum class Size { NotFound, Elsewhere, NoChild, Value };

  void TakeFirstChild(std::string_view value) {
    switch (awaiting_) {
      case Awaiting::Nothing:
        return;
      case Awaiting::Size:
        sizeText_.assign(value);
        size_ = Size::Value;
        break;
      case Awaiting::Title:
        title_.assign(value);
        break;
      case Awaiting::Description:
        description_.assign(value);
        break;
    }
    awaiting_ = Awaiting::Nothing;
  }

  std::size_t depth_ = 0;
  // Whether the open element at each depth lies on the path Lentix/rss/channel/item.
  bool rootIsLentix_ = false;
  bool rssInPlace_ = false;
  bool channelInPlace_ = false;
  bool itemInPlace_ = false;
  Awaiting awaiting_ = Awaiting::Nothing;
  Size size_ = Size::NotFound;
  std::string sizeText_;
  std::string title_;
  std::string description_;
  bool hasPageAddress_ = true;
  std::vector<Accepted> accepted_;
};

}  // namespace

FeedRead ReadFeedDocument(const std::string& fileName, int& fullSize, FeedItemList& items) {
  std::error_code ignored;
  if (!std::filesystem::exists(fileName, ignored)) {
    return {FeedReadResult::Missing, {}};
  }
  items.Clear();
  try {
    FeedDocumentReader reader;
    ReadXmlFile(fileName, reader);
    fullSize = 0;
    fullSize = reader.FullSize();
    reader.MoveItemsInto(items);
    return {FeedReadResult::Ok, {}};
  } catch (const std::exception& error) {
    return {FeedReadResult::Unreadable, fileName + ": " + error.what()};
  }
}

}  // namespace lentix
