#include "server/convert/Convert.h"

#include "server/convert/FeedReader.h"
#include "server/convert/ItemRules.h"
#include "server/convert/Transcode.h"
#include "server/convert/XmlPrepare.h"

namespace lentix::server {

std::optional<Feed> ConvertPublisherDocument(std::string_view body, std::string_view content_type,
                                             std::string* error, ConversionGuard guard) {
  const std::string utf8 = DecodeToUtf8(body, CharsetOfContentType(content_type));
  std::optional<Feed> feed = ReadFeed(PrepareXml(utf8), error, guard);
  if (!feed) return std::nullopt;
  CompleteItems(*feed);
  if (feed->items.empty()) {
    *error = "the feed has no items";
    return std::nullopt;
  }
  return feed;
}

}  // namespace lentix::server
