#pragma once
#include <string>
#include <vector>

#include "xml/XmlDocument.h"

namespace lentix {

// One feed named by an OPML outline.
struct OpmlFeed {
  std::string name;     // the outline's text
  std::string address;  // its xmlUrl
  bool operator==(const OpmlFeed&) const = default;
};

// The feeds of an OPML document, in document order: every outline element below the root, at
// any depth, whose text and xmlUrl are not empty and whose type is exactly "rss". Outlines that
// only group others are skipped; the feeds inside them are read. A name or address holding a
// line break is skipped too: a settings line cannot hold it, and writing it would add lines of
// the document's choosing to the settings file.
std::vector<OpmlFeed> OpmlFeeds(const XmlDocument& document);

}  // namespace lentix
