/*
 * Walks every node of a parsed XML document and keeps each outline element of type rss, other than
 * the root, as a name and address pair. A missing text or xmlUrl attribute reads as an empty
 * string, which StorableInSettings then rejects along with any value holding a CR or LF.
 */
#include "feedlist/Opml.h"

namespace lentix {

namespace {

std::string AttributeOrEmpty(const XmlNode& element, std::string_view name) {
  const std::string* value = element.Attribute(name);
  return value ? *value : std::string();
}

bool StorableInSettings(const std::string& text) {
  return !text.empty() && text.find_first_of("\r\n") == std::string::npos;
}

}  // namespace

std::vector<OpmlFeed> OpmlFeeds(const XmlDocument& document) {
  std::vector<OpmlFeed> feeds;
  const XmlNode* root = document.Root();
  for (const XmlNode& node : document.Nodes()) {
    if (&node == root || !node.IsElement("outline")) {
      continue;
    }
    const std::string* type = node.Attribute("type");
    if (type == nullptr || *type != "rss") {
      continue;
    }
    OpmlFeed feed{AttributeOrEmpty(node, "text"), AttributeOrEmpty(node, "xmlUrl")};
    if (StorableInSettings(feed.name) && StorableInSettings(feed.address)) {
      feeds.push_back(std::move(feed));
    }
  }
  return feeds;
}

}  // namespace lentix
