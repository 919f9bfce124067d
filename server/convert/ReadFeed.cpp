/*
 * Picks the reader by the first non-blank character: "{" means JSON Feed; anything else, even an
 * all-blank document, goes to XML.
 */
#include "server/convert/FeedReader.h"

namespace lentix::server {

Converted<MarkupFeed> ReadFeed(const Utf8Document& document, ConversionGuard& guard) {
  const std::string_view utf8 = document.text;
  const size_t first = utf8.find_first_not_of(" \t\r\n");
  if (first != std::string_view::npos && utf8[first] == '{') {
    return ReadJsonFeed(utf8, guard);
  }
  return ReadXmlFeed(utf8, guard);
}

}  // namespace lentix::server
