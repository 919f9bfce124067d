/*
 * Runs the conversion in order: decode to UTF-8 with the Content-Type's charset, read the feed,
 * render its HTML as plain text, then let CompleteItems title the items. The empty check comes
 * last, so items that CompleteItems erases count as missing.
 */
#include "server/convert/Convert.h"

#include "server/convert/FeedReader.h"
#include "server/convert/ItemRules.h"
#include "server/convert/Transcode.h"

namespace lentix::server {

Converted<TextFeed> ConvertPublisherDocument(std::string_view body, std::string_view content_type,
                                             ConversionGuard guard) {
  const Utf8Document document = DecodeToUtf8(body, CharsetOfContentType(content_type));
  Converted<MarkupFeed> read = ReadFeed(document, guard);
  if (!read) {
    // The cause is passed on unchanged, since the two Converted types cannot be converted into
    // each other.
    return Refusal{read.Cause()};
  }
  TextFeed feed = RenderTexts(std::move(*read));
  CompleteItems(feed);
  if (feed.items.empty()) {
    return Refusal{"the feed has no items"};
  }
  return feed;
}

}  // namespace lentix::server
