/*
 * Turns an extracted article into a feed of one item: its blocks are joined by newlines, and a
 * title is taken from the text when the headline is empty.
 */
#include "server/article/ArticleFeed.h"

#include "server/text/HtmlText.h"

namespace lentix::server {

std::string ArticleText(const Article& article) {
  std::string text;
  for (const std::string& block : article.blocks) {
    if (!text.empty()) {
      text += '\n';
    }
    text += block;
  }
  return text;
}

TextFeed ArticleFeed(const Article& article, std::string_view page_url) {
  std::string text = ArticleText(article);
  // The reader lists no item without a title.
  std::string title = article.headline.empty() ? TitleFromText(text) : article.headline;
  return {title, {{title, std::move(text), std::string(page_url)}}};
}

}  // namespace lentix::server
