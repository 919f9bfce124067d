#include "feeds/FeedDocument.h"

#include <charconv>
#include <climits>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "xml/XmlDocument.h"

namespace {

// The value of the element's first child node: the text of a text or CDATA node, empty when it
// is an element, nothing when the element has no child at all.
std::optional<std::string_view> FirstChildValue(const XmlNode& element) {
  const XmlNode* child = element.FirstChild();
  if (child == nullptr) {
    return std::nullopt;
  }
  return child->kind == XmlNodeKind::Element ? std::string_view() : child->value;
}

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

bool IsFeedItem(const XmlNode& item, const XmlNode& root) {
  const XmlNode* channel = item.parent;
  const XmlNode* rss = channel != nullptr ? channel->parent : nullptr;
  return rss != nullptr && channel->name == "channel" && rss->name == "rss" &&
         rss->parent == &root && root.name == "Lentix";
}

int ReadFullSize(const XmlDocument& document) {
  const XmlNode& root = *document.Root();
  for (const XmlNode& node : document.Nodes()) {
    if (!node.IsElement("originalSize")) {
      continue;
    }
    if (node.parent != &root || root.name != "Lentix") {
      return 0;
    }
    std::optional<std::string_view> value = FirstChildValue(node);
    if (!value) {
      throw std::runtime_error("originalSize is empty");
    }
    std::optional<int> size = ReadInteger(*value);
    if (!size) {
      throw std::runtime_error("originalSize \"" + std::string(*value) + "\" is not an integer");
    }
    return *size;
  }
  throw std::runtime_error("no originalSize element");
}

// A later title or description overwrites an earlier one; one without a value resets both.
void AppendItem(const XmlNode& item, FeedItemList& items) {
  std::string_view title;
  std::string_view description;
  for (const XmlNode* child = item.firstChild; child != nullptr; child = child->nextSibling) {
    std::string_view* target = child->IsElement("title")         ? &title
                               : child->IsElement("description") ? &description
                                                                 : nullptr;
    if (target == nullptr) {
      continue;
    }
    if (std::optional<std::string_view> value = FirstChildValue(*child)) {
      *target = *value;
    } else {
      title = description = {};
    }
  }
  if (!title.empty() && !description.empty()) {
    items.Append(std::make_unique<TMyRSSitem>(title, description));
  }
}

}  // namespace

FeedReadResult ReadFeedDocument(const std::string& fileName, int& fullSize, FeedItemList& items,
                                std::string* cause) {
  std::error_code ignored;
  if (!std::filesystem::exists(fileName, ignored)) {
    return FeedReadResult::Missing;
  }
  items.Clear();
  try {
    XmlDocument document = ParseXmlFile(fileName);
    fullSize = 0;
    fullSize = ReadFullSize(document);
    for (const XmlNode& node : document.Nodes()) {
      if (node.IsElement("item") && IsFeedItem(node, *document.Root())) {
        AppendItem(node, items);
      }
    }
    return FeedReadResult::Ok;
  } catch (const std::exception& error) {
    if (cause != nullptr) {
      *cause = fileName + ": " + error.what();
    }
    return FeedReadResult::Unreadable;
  }
}
