/*
 * Works out from the whole parsed tree what reading a stored feed must give: the size from the
 * first originalSize element, and each item under Lentix/rss/channel that has a title and a
 * description. Any exception on the way becomes the error and leaves readable false.
 */
#include "FeedTreeOracle.h"

#include <charconv>
#include <climits>
#include <optional>
#include <stdexcept>

#include "xml/XmlDocument.h"

namespace lentix {

namespace {

// The first child's value: its text, empty for an element, nothing without a child.
std::optional<std::string_view> FirstChildValue(const XmlNode& element) {
  const XmlNode* child = element.FirstChild();
  if (child == nullptr) {
    return std::nullopt;
  }
  // A first child that is an element counts as present but empty.
  return child->kind == XmlNodeKind::Element ? std::string_view() : child->value;
}

// Blanks, a sign, digits and nothing else, within int's range; written apart from the reader's.
std::optional<int> ToInt(std::string_view text) {
  std::size_t start = text.find_first_not_of(' ');
  if (start == text.npos) {
    return std::nullopt;
  }
  text.remove_prefix(start);
  long long value = 0;
  const char* first = text.data() + (text.front() == '+' ? 1 : 0);
  // from_chars takes '-' but not '+', so one '+' is skipped here and "+-5" or a lone "+" is
  // refused; trailing spaces fail the end check, so " +42" gives 42 but "42 " gives nothing.
  if (first == text.data() + text.size() || (*first == '-' && text.front() == '+')) {
    return std::nullopt;
  }
  auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < INT_MIN ||
      value > INT_MAX) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

int FullSize(const XmlDocument& document) {
  const XmlNode& root = *document.Root();
  for (const XmlNode& node : document.Nodes()) {
    // Only the first originalSize in node order counts. Placed anywhere but directly under a
    // Lentix root, it gives size 0 without an error, even when a well-placed one follows.
    if (node.IsElement("originalSize")) {
      if (node.parent != &root || root.name != "Lentix") {
        return 0;
      }
      std::optional<std::string_view> value = FirstChildValue(node);
      if (!value) {
        throw std::runtime_error("originalSize is empty");
      }
      std::optional<int> size = ToInt(*value);
      if (!size) {
        throw std::runtime_error("originalSize \"" + std::string(*value) + "\" is not an integer");
      }
      return *size;
    }
  }
  throw std::runtime_error("no originalSize element");
}

bool InPlace(const XmlNode& item, const XmlNode& root) {
  const XmlNode* channel = item.parent;
  const XmlNode* rss = channel != nullptr ? channel->parent : nullptr;
  return rss != nullptr && channel->name == "channel" && rss->name == "rss" &&
         rss->parent == &root && root.name == "Lentix";
}

}  // namespace

FeedTreeReading ReadFeedTree(std::string_view bytes) {
  FeedTreeReading reading;
  try {
    XmlDocument document = ParseXml(bytes);
    reading.fullSize = FullSize(document);
    for (const XmlNode& item : document.Nodes()) {
      if (!item.IsElement("item") || !InPlace(item, *document.Root())) {
        continue;
      }
      std::string_view title;
      std::string_view description;
      for (const XmlNode* child = item.firstChild; child != nullptr; child = child->nextSibling) {
        bool isTitle = child->IsElement("title");
        if (!isTitle && !child->IsElement("description")) {
          continue;
        }
        std::optional<std::string_view> value = FirstChildValue(*child);
        if (!value) {
          // A title or description without any child clears both texts. A later sibling may set
          // them again, and among repeats the last one wins.
          title = description = {};
        } else {
          (isTitle ? title : description) = *value;
        }
      }
      // An item whose title or description ends up empty is left out.
      if (!title.empty() && !description.empty()) {
        reading.items.emplace_back(title, description);
      }
    }
    reading.readable = true;
  } catch (const std::exception& error) {
    reading.error = error.what();
  }
  return reading;
}

}  // namespace lentix
