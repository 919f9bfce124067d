#pragma once
#include <string>
#include <string_view>

#include "server/article/Article.h"
#include "server/convert/Feed.h"

namespace lentix::server {

// The article as a feed of one item, for the reply a feed gets (EncodeForReader, then the reply
// documents): the headline as the title (the start of the text when there is none), the blocks one
// per line as the description, the page's address as the link.
TextFeed ArticleFeed(const Article& article, std::string_view page_url);

// The article's text as the reader shows it: its blocks, one per line.
std::string ArticleText(const Article& article);

}  // namespace lentix::server
