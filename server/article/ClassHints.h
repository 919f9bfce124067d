#pragma once
#include <gumbo.h>

namespace lentix::server {

// What an element's class and id say about its content, by words any page may use: above zero
// for the article's own text ("article", "content", "story"), below zero for what surrounds it
// ("comment", "share", "related", "sidebar"), zero when they say nothing.
int HintWeight(const GumboNode* element);

// True for an element whose class, id or role names something around an article and nothing of
// the article itself: dropped with its subtree.
bool IsAroundArticle(const GumboNode* element);

}  // namespace lentix::server
