/*
 * Moves a feed from markup to plain text, then gives every item a title or drops it.
 */
#include "server/convert/ItemRules.h"

#include <algorithm>

#include "server/text/HtmlRender.h"
#include "server/text/HtmlText.h"

namespace lentix::server {

TextFeed RenderTexts(MarkupFeed feed) {
  // Titles become one line, descriptions keep their paragraphs, and links are moved over
  // unrendered.
  TextFeed text{RenderHtml(feed.title, TextShape::Line), {}};
  text.items.reserve(feed.items.size());
  for (MarkupItem& item : feed.items) {
    text.items.push_back({RenderHtml(item.title, TextShape::Line),
                          RenderHtml(item.description, TextShape::Paragraphs),
                          std::move(item.link)});
  }
  return text;
}

void CompleteItems(TextFeed& feed) {
  for (TextItem& item : feed.items) {
    if (IsBlank(item.title)) {
      // A blank title is taken from the description when that has text, else from the link. When
      // the link is blank too, the title stays blank and the item is erased below.
      item.title = IsBlank(item.description) ? item.link : TitleFromText(item.description);
    }
  }
  std::erase_if(feed.items, [](const TextItem& item) { return IsBlank(item.title); });
}

}  // namespace lentix::server
