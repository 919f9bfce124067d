#include "server/convert/FeedReader.h"

namespace lentix::server {

std::optional<MarkupFeed> ReadFeed(const Utf8Document& document, std::string* error,
                                   ConversionGuard& guard) {
  const std::string_view utf8 = document.text;
  const size_t first = utf8.find_first_not_of(" \t\r\n");
  if (first != std::string_view::npos && utf8[first] == '{') {
    return ReadJsonFeed(utf8, error, guard);
  }
  return ReadXmlFeed(utf8, error, guard);
}

}  // namespace lentix::server
