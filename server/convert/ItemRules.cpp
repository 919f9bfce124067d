#include "server/convert/ItemRules.h"

#include <algorithm>

#include "server/text/HtmlText.h"

namespace lentix::server {

void CompleteItems(Feed& feed) {
  for (FeedItem& item : feed.items) {
    if (IsBlank(item.title) && !IsBlank(item.description)) {
      item.title = TitleFromHtml(item.description);
    }
    if (IsBlank(item.title)) item.title = EscapeHtmlText(item.link);
    if (IsBlank(item.description)) {
      item.description = IsBlank(item.link) ? item.title : EscapeHtmlText(item.link);
    }
  }
  std::erase_if(feed.items, [](const FeedItem& item) { return IsBlank(item.title); });
}

}  // namespace lentix::server
