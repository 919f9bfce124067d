#pragma once
#include <string>
#include <vector>

#include "server/article/ArticleParts.h"

namespace lentix::server {

// The text of the chosen elements as a reading view shows it, one string per block in document
// order: paragraphs, headings, list items (marked "• ", or "1. " in an ordered list), quotes,
// preformatted text with its lines, table rows with their cells between " | ". What surrounds
// an article is left out: dropped elements, and lists and boxes made mostly of links.
std::vector<std::string> ArticleBlocks(const PageTree& tree, const PageWeights& weights,
                                       const std::vector<int>& chosen);

}  // namespace lentix::server
