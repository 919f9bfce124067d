#pragma once
#include <string>

#include "server/article/PageTree.h"

namespace lentix::server {

// The article's headline as the page names it: its Open Graph title, else its only <h1>, else
// its <title>; blanks collapsed, empty when the page names none.
std::string PageHeadline(const PageTree& tree);

// The longest `articleBody` the page's JSON-LD scripts give, or empty.
std::string JsonLdArticleBody(const PageTree& tree);

// The plain text of an element's subtree on one line, blanks collapsed.
std::string ElementText(const GumboNode* node);

}  // namespace lentix::server
