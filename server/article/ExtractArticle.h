#pragma once
#include <cstddef>
#include <string_view>

#include "server/article/Article.h"
#include "server/convert/Converted.h"

namespace lentix::server {

// Pages above this size are refused unread: the parsed tree takes some 15 bytes per byte of
// page, and a conversion worker has 192 MiB of address space in all.
constexpr size_t kMaxArticlePageBytes = 4 << 20;

// The article a page holds, from the page's bytes as the publisher sent them (`http_charset` from
// its Content-Type, or empty). What the page says of itself is taken first (an element marked
// as the article's body, its JSON-LD `articleBody`, its Open Graph headline), then the blocks of
// running text are scored (ArticleParts.h). The first page of an article split into several.
// Refused, with the cause, for what holds no article: a page over kMaxArticlePageBytes, binary
// data, mark-up nested beyond what a browser shows, a home page of links, a login or paywall page,
// a page whose text needs scripts. Never an article without text. Time and memory linear in the
// page; no recursion.
Converted<Article> ExtractArticle(std::string_view page, std::string_view http_charset = {});

}  // namespace lentix::server
