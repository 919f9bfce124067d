#include "server/convert/ItemRules.h"

#include <algorithm>

#include "server/reply/ReaderMarkup.h"
#include "server/text/HtmlRender.h"
#include "server/text/HtmlText.h"

namespace lentix::server {
namespace {

std::string ForReader(std::string_view text) {
  std::optional<std::string> html = EncodeReaderText(text);
  return html ? std::move(*html) : EscapeHtmlText(text);
}

}  // namespace

void RenderTexts(Feed& feed) {
  feed.title = RenderHtml(feed.title, TextShape::Line);
  for (FeedItem& item : feed.items) {
    item.title = RenderHtml(item.title, TextShape::Line);
    item.description = RenderHtml(item.description, TextShape::Paragraphs);
  }
}

void CompleteItems(Feed& feed) {
  for (FeedItem& item : feed.items) {
    if (IsBlank(item.title)) {
      item.title = IsBlank(item.description) ? item.link : TitleFromText(item.description);
    }
  }
  std::erase_if(feed.items, [](const FeedItem& item) { return IsBlank(item.title); });
}

void EncodeForReader(Feed& feed) {
  feed.title = ForReader(feed.title);
  for (FeedItem& item : feed.items) {
    item.title = ForReader(item.title);
    // A tag alone: the reader takes the item and shows its text empty.
    item.description = item.description.empty() ? "<>" : ForReader(item.description);
  }
}

}  // namespace lentix::server
