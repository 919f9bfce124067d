#include "server/article/ArticleFeed.h"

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
  return {article.headline, {{article.headline, ArticleText(article), std::string(page_url)}}};
}

}  // namespace lentix::server
