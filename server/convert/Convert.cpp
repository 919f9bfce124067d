#include "server/convert/Convert.h"

#include "server/convert/FeedReader.h"
#include "server/convert/ItemRules.h"
#include "server/convert/Transcode.h"

namespace lentix::server {

std::optional<TextFeed> ConvertPublisherDocument(std::string_view body,
                                                 std::string_view content_type, std::string* error,
                                                 ConversionGuard guard) {
  const Utf8Document document = DecodeToUtf8(body, CharsetOfContentType(content_type));
  std::optional<MarkupFeed> read = ReadFeed(document, error, guard);
  if (!read) {
    return std::nullopt;
  }
  TextFeed feed = RenderTexts(std::move(*read));
  CompleteItems(feed);
  if (feed.items.empty()) {
    *error = "the feed has no items";
    return std::nullopt;
  }
  return feed;
}

}  // namespace lentix::server
