#include "server/convert/ItemRules.h"

#include <algorithm>

#include "server/text/HtmlRender.h"
#include "server/text/HtmlText.h"
#include "server/text/ReaderMarkup.h"

namespace lentix::server {
namespace {

std::string ForReader(std::string_view text) {
  std::optional<std::string> html = EncodeReaderText(text);
  return html ? std::move(*html) : EscapeHtmlText(text);
}

}  // namespace

void RenderTexts(Feed& feed) {
  feed.title = RenderHtml(feed.title, TextShape::kLine);
  for (FeedItem& item : feed.items) {
    item.title = RenderHtml(item.title, TextShape::kLine);
    item.description = RenderHtml(item.description, TextShape::kParagraphs);
  }
}

void CompleteItems(Feed& feed) {
  for (FeedItem& item : feed.items) {
    if (IsBlank(item.title) && !IsBlank(item.description)) {
      item.title = TitleFromText(item.description);
    }
    if (IsBlank(item.title)) item.title = item.link;
    if (IsBlank(item.description)) {
      item.description = IsBlank(item.link) ? item.title : item.link;
    }
  }
  std::erase_if(feed.items, [](const FeedItem& item) { return IsBlank(item.title); });
}

void EncodeForReader(Feed& feed) {
  feed.title = ForReader(feed.title);
  for (FeedItem& item : feed.items) {
    item.title = ForReader(item.title);
    item.description = ForReader(item.description);
  }
}

}  // namespace lentix::server
