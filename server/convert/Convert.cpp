#include "server/convert/Convert.h"

#include "server/convert/FeedReader.h"
#include "server/convert/ItemRules.h"
#include "server/convert/Transcode.h"

namespace lentix::server {

std::optional<Feed> ConvertPublisherDocument(std::string_view body, std::string_view content_type,
                                             std::string* error, ConversionGuard guard) {
  std::optional<Feed> feed =
      ReadFeed(DecodeToUtf8(body, CharsetOfContentType(content_type)), error, guard);
  if (!feed) {
    return std::nullopt;
  }
  RenderTexts(*feed);
  CompleteItems(*feed);
  if (feed->items.empty()) {
    *error = "the feed has no items";
    return std::nullopt;
  }
  EncodeForReader(*feed);
  return feed;
}

}  // namespace lentix::server
