#pragma once
#include <vector>

#include "server/article/PageTree.h"

namespace lentix::server {

// The page's elements weighed as parts of an article or of what surrounds it.
struct PageWeights {
  std::vector<bool> around;  // dropped with its subtree: hidden, navigation, asides, ads, ...
  std::vector<bool> block;   // starts a block of its own as a browser shows it
  std::vector<uint32_t> inline_text;  // text not inside a block descendant
};

PageWeights WeighPage(const PageTree& tree);

// True for tags that start a block of their own as a browser shows them.
bool IsBlockTag(GumboTag tag);

// The elements that hold the article, in document order, chosen by scoring blocks of running
// text and giving each score to its ancestors (text, commas, class and id hints, less the share
// of link text); the best holder and those siblings that score nearly as well. Empty when the
// page holds no running text.
std::vector<int> ChooseArticleElements(const PageTree& tree, const PageWeights& weights);

}  // namespace lentix::server
