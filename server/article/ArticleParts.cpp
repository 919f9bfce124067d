#include "server/article/ArticleParts.h"

#include <algorithm>

#include "server/article/ClassHints.h"

namespace lentix::server {
namespace {

// Running text: a block with at least this many characters of its own.
constexpr uint32_t kMinParagraph = 25;

bool IsAroundTag(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_NAV:
    case GUMBO_TAG_ASIDE:
    case GUMBO_TAG_FOOTER:
    case GUMBO_TAG_FORM:
    case GUMBO_TAG_MENU:
    case GUMBO_TAG_INPUT:
      return true;
    default:
      return false;
  }
}

// Elements a page's wrappers use, never dropped for their class or id.
bool IsFrame(GumboTag tag) {
  return tag == GUMBO_TAG_HTML || tag == GUMBO_TAG_BODY || tag == GUMBO_TAG_MAIN ||
         tag == GUMBO_TAG_ARTICLE;
}

// What the kind of element says before its content is weighed.
double TagScore(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_ARTICLE:
    case GUMBO_TAG_SECTION:
    case GUMBO_TAG_MAIN:
      return 5;
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_TD:
    case GUMBO_TAG_BLOCKQUOTE:
      return 3;
    case GUMBO_TAG_OL:
    case GUMBO_TAG_UL:
    case GUMBO_TAG_DL:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_ADDRESS:
      return -3;
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_TH:
      return -5;
    default:
      return 0;
  }
}

bool IsItemBody(const GumboNode* node) { return Attribute(node, "itemprop") == "articleBody"; }

bool Within(const PageTree& tree, int inner, int outer) {
  return inner >= outer && inner < tree.At(outer).end;
}

// The nearest element holding both.
int CommonAncestor(const PageTree& tree, int a, int b) {
  while (!Within(tree, b, a)) {
    a = tree.At(a).parent;
  }
  return a;
}

// An article split into parts, each in wrappers of its own, scores best in one part: another
// box that scores nearly as well (seven tenths) (not a list) widens the choice to the nearest
// element holding both, below the body.
int WidenToSplitArticle(const PageTree& tree, const std::vector<double>& score,
                        const std::vector<bool>& scored, int best) {
  const double best_score = score[static_cast<size_t>(best)];
  int chosen = best;
  for (size_t i = 0; i < score.size(); ++i) {
    const int c = static_cast<int>(i);
    const PageElement& e = tree.At(c);
    if (!scored[i] || score[i] < best_score * 0.7 || e.tag == GUMBO_TAG_UL ||
        e.tag == GUMBO_TAG_OL || Within(tree, c, chosen) || Within(tree, chosen, c)) {
      continue;
    }
    const int common = CommonAncestor(tree, chosen, c);
    if (common > tree.Body() && LinkDensity(tree.At(common)) < 0.35) {
      chosen = common;
    }
  }
  return chosen;
}

}  // namespace

bool IsBlockTag(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_ADDRESS:
    case GUMBO_TAG_ARTICLE:
    case GUMBO_TAG_ASIDE:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_BODY:
    case GUMBO_TAG_BR:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_CENTER:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_DETAILS:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_DL:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_FIELDSET:
    case GUMBO_TAG_FIGCAPTION:
    case GUMBO_TAG_FIGURE:
    case GUMBO_TAG_FOOTER:
    case GUMBO_TAG_FORM:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_HEADER:
    case GUMBO_TAG_HGROUP:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_HTML:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_MAIN:
    case GUMBO_TAG_NAV:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_P:
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_SECTION:
    case GUMBO_TAG_SUMMARY:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_TBODY:
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TFOOT:
    case GUMBO_TAG_TH:
    case GUMBO_TAG_THEAD:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_UL:
      return true;
    default:
      return false;
  }
}

PageWeights WeighPage(const PageTree& tree) {
  const auto& elements = tree.Elements();
  const size_t count = elements.size();
  PageWeights weights{std::vector<bool>(count), std::vector<bool>(count),
                      std::vector<uint32_t>(count)};
  // Wrappers of the article's own frame, or of most of the page's text, are not dropped for
  // their kind, class or id: a word like "ad" in a wrapper's class, or a page wrapped whole in
  // a <form>, would drop the whole article.
  std::vector<bool> holds_frame(count, false);
  for (size_t i = count; i-- > 1;) {
    const PageElement& e = elements[i];
    if (holds_frame[i] || e.tag == GUMBO_TAG_MAIN || IsItemBody(e.node)) {
      holds_frame[static_cast<size_t>(e.parent)] = true;
    }
  }
  const uint32_t page_text = tree.At(tree.Body()).text;
  std::vector<int> block_holder(count, -1);  // the nearest block ancestor
  for (size_t i = 0; i < count; ++i) {
    const PageElement& e = elements[i];
    const bool parent_around = e.parent >= 0 && weights.around[static_cast<size_t>(e.parent)];
    const bool wrapper =
        IsFrame(e.tag) || IsItemBody(e.node) || holds_frame[i] || e.text * 2 > page_text;
    weights.around[i] =
        parent_around || e.hidden || (!wrapper && (IsAroundTag(e.tag) || IsAroundArticle(e.node)));
    weights.block[i] = IsBlockTag(e.tag);
    weights.inline_text[i] = e.text;
    if (e.parent >= 0) {
      const auto parent = static_cast<size_t>(e.parent);
      block_holder[i] = weights.block[parent] ? e.parent : block_holder[parent];
    }
    if (weights.block[i] && block_holder[i] >= 0 && !e.hidden) {
      uint32_t& holder_text = weights.inline_text[static_cast<size_t>(block_holder[i])];
      holder_text -= std::min(holder_text, e.text);
    }
  }
  return weights;
}

std::vector<int> ChooseArticleElements(const PageTree& tree, const PageWeights& weights) {
  const auto& elements = tree.Elements();
  // What the page marks as the article's body, when it holds running text.
  for (size_t i = 0; i < elements.size(); ++i) {
    if (IsItemBody(elements[i].node) && !weights.around[i] && elements[i].paragraphs > 0) {
      return {static_cast<int>(i)};
    }
  }
  std::vector<double> score(elements.size(), 0.0);
  std::vector<bool> scored(elements.size(), false);
  for (size_t i = 0; i < elements.size(); ++i) {
    const PageElement& e = elements[i];
    if (weights.around[i] || !weights.block[i] || weights.inline_text[i] < kMinParagraph ||
        LinkDensity(e) > 0.5) {
      continue;
    }
    const double own =
        1.0 + std::min<uint32_t>(e.commas, 20) + std::min(weights.inline_text[i] / 100.0, 3.0);
    int ancestor = e.parent;
    for (int level = 0; level < 5 && ancestor >= 0; ++level) {
      const auto a = static_cast<size_t>(ancestor);
      if (!scored[a]) {
        scored[a] = true;
        score[a] = TagScore(elements[a].tag) + HintWeight(elements[a].node) +
                   (IsItemBody(elements[a].node) ? 50 : 0);
      }
      score[a] += own / (level == 0 ? 1.0 : level == 1 ? 2.0 : level * 3.0);
      ancestor = elements[a].parent;
    }
  }
  int best = -1;
  double best_score = 0;
  for (size_t i = 0; i < elements.size(); ++i) {
    if (!scored[i]) {
      continue;
    }
    score[i] *= 1.0 - LinkDensity(elements[i]);
    if (score[i] > best_score) {
      best_score = score[i];
      best = static_cast<int>(i);
    }
  }
  if (best < 0) {
    return {};
  }
  best = WidenToSplitArticle(tree, score, scored, best);
  const int parent = elements[static_cast<size_t>(best)].parent;
  if (parent < 0) {
    return {best};
  }
  // Siblings that score nearly as well, or are paragraphs of prose themselves.
  const double threshold = std::max(10.0, best_score * 0.2);
  std::vector<int> chosen;
  const PageElement& holder = tree.At(parent);
  for (int i = parent + 1; i < holder.end; i = tree.At(i).end) {
    const PageElement& s = tree.At(i);
    const auto si = static_cast<size_t>(i);
    if (i == best) {
      chosen.push_back(i);
      continue;
    }
    if (weights.around[si]) {
      continue;
    }
    const bool prose = s.tag == GUMBO_TAG_P && LinkDensity(s) < 0.25 &&
                       (s.text > 80 || (s.text > 0 && s.commas > 0 && LinkDensity(s) == 0));
    if ((scored[si] && score[si] >= threshold) || prose) {
      chosen.push_back(i);
    }
  }
  return chosen;
}

}  // namespace lentix::server
