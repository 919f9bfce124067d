#pragma once
#include <string_view>

#include "server/convert/ConversionGuard.h"
#include "server/convert/Converted.h"
#include "server/convert/Feed.h"
#include "server/convert/Transcode.h"

namespace lentix::server {

// Reads a publisher's decoded document (DecodeToUtf8): RSS 0.9x/2.0, RSS 1.0 (RDF), Atom
// 0.3/1.0 or JSON Feed. A refusal, with its cause, when it is not one of them or is malformed, or
// when `guard` stops the reading.
//
// An item's title is the first that says something of: the format's own title, dc:title,
// media:title, itunes:title. Its text: the format's description (Atom summary), dc:description,
// content:encoded (Atom content), xhtml:body, media:description, itunes:summary,
// itunes:subtitle. The short text the publisher wrote for lists comes before the full content:
// the reader shows one text per item and its user pays for every byte; the namespaces that say
// the same in other words come after the format's own elements, which they mostly repeat.
Converted<MarkupFeed> ReadFeed(const Utf8Document& document, ConversionGuard& guard);

Converted<MarkupFeed> ReadXmlFeed(std::string_view utf8, ConversionGuard& guard);
Converted<MarkupFeed> ReadJsonFeed(std::string_view utf8, ConversionGuard& guard);

}  // namespace lentix::server
