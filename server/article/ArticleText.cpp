#include "server/article/ArticleText.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace lentix::server {
namespace {

// The label a page puts over an advertisement, left where the advertisement was taken out.
bool IsAdvertLabel(std::string_view block) {
  if (block.size() > 16) {
    return false;
  }
  const std::string lower = AsciiLower(block);
  return lower == "advertisement" || lower == "advert" || lower == "ad" || lower == "anzeige" ||
         lower == "publicité" || lower == "publicidad" || lower == "pubblicità";
}

// Blocks of text with blanks collapsed as a browser does.
class BlockWriter {
 public:
  void Text(std::string_view text, bool preformatted) {
    for (char c : text) {
      if (preformatted && c == '\n') {
        Line();
      } else if (IsHtmlBlank(c)) {
        space_ = true;
      } else {
        if (space_ && !current_.empty() && current_.back() != '\n') {
          current_ += ' ';
        }
        space_ = false;
        current_ += c;
      }
    }
  }
  // A separator written only between words: a cell after a cell.
  void Separator(std::string_view separator) {
    if (!current_.empty()) {
      current_ += separator;
      space_ = false;
    }
  }
  void Prefix(std::string prefix) { prefix_ = std::move(prefix); }
  void Line() {
    if (!current_.empty() && current_.back() != '\n') {
      current_ += '\n';
    }
    space_ = false;
  }
  void End() {
    while (!current_.empty() && (current_.back() == '\n' || current_.back() == ' ')) {
      current_.pop_back();
    }
    if (!current_.empty() && !IsAdvertLabel(current_)) {
      blocks_.push_back(prefix_ + current_);
    }
    current_.clear();
    prefix_.clear();
    space_ = false;
  }
  std::vector<std::string> Take() && {
    End();
    return std::move(blocks_);
  }

 private:
  std::vector<std::string> blocks_;
  std::string current_;
  std::string prefix_;
  bool space_ = false;
};

// A box or list that is mostly links: a menu, a list of other articles, tags.
bool IsLinkBox(const PageElement& e) {
  switch (e.tag) {
    case GUMBO_TAG_UL:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_DL:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_SECTION:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_HEADER:
      return LinkDensity(e) > 0.5;
    case GUMBO_TAG_P:
      // Paragraphs of prose link much; a paragraph that is nearly all links is a list of them.
      return LinkDensity(e) > 0.8;
    default:
      return false;
  }
}

bool Skipped(const PageElement& e, bool around) {
  // Figures are pictures with their captions and credits, which a reading view shows as such.
  return around || e.hidden || IsLinkBox(e) || e.tag == GUMBO_TAG_FIGURE ||
         e.tag == GUMBO_TAG_FIGCAPTION || e.tag == GUMBO_TAG_TIME;
}

class ArticleWalk {
 public:
  ArticleWalk(const PageTree& tree, const PageWeights& weights) : tree_(tree), weights_(weights) {}

  void Write(int root) {
    struct Open {
      int element;
      unsigned next;
      bool preformatted;
      unsigned item;  // the number of the next item of an ordered list
    };
    std::vector<Open> open{{root, 0, tree_.At(root).tag == GUMBO_TAG_PRE, 1}};
    int next_element = root + 1;
    while (!open.empty()) {
      Open& top = open.back();
      const GumboVector& children = tree_.At(top.element).node->v.element.children;
      if (top.next == children.length) {
        CloseBlock(tree_.At(top.element).tag);
        open.pop_back();
        continue;
      }
      const auto* node = static_cast<const GumboNode*>(children.data[top.next++]);
      if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_CDATA ||
          node->type == GUMBO_NODE_WHITESPACE) {
        out_.Text(node->v.text.text, top.preformatted);
        continue;
      }
      if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) {
        continue;
      }
      const int index = next_element;
      const PageElement& e = tree_.At(index);
      if (Skipped(e, weights_.around[static_cast<size_t>(index)])) {
        next_element = e.end;
        continue;
      }
      next_element = index + 1;
      const GumboTag parent_tag = tree_.At(top.element).tag;
      const unsigned number = e.tag == GUMBO_TAG_LI && parent_tag == GUMBO_TAG_OL ? top.item++ : 0;
      OpenBlock(e.tag, number);
      open.push_back({index, 0, top.preformatted || e.tag == GUMBO_TAG_PRE, 1});
    }
  }

  std::vector<std::string> Take() && { return std::move(out_).Take(); }

 private:
  void OpenBlock(GumboTag tag, unsigned number) {
    switch (tag) {
      case GUMBO_TAG_BR:
        out_.Line();
        return;
      case GUMBO_TAG_TD:
      case GUMBO_TAG_TH:
        out_.Separator(" | ");
        return;
      case GUMBO_TAG_LI:
        out_.End();
        out_.Prefix(number > 0 ? std::to_string(number) + ". " : "• ");
        return;
      default:
        if (IsBlockTag(tag)) {
          out_.End();
        }
    }
  }
  void CloseBlock(GumboTag tag) {
    if (tag != GUMBO_TAG_TD && tag != GUMBO_TAG_TH && tag != GUMBO_TAG_BR && IsBlockTag(tag)) {
      out_.End();
    }
  }

  const PageTree& tree_;
  const PageWeights& weights_;
  BlockWriter out_;
};

// A word or two of letters alone on a line: a heading of what follows, a label, a button's
// caption ("Comments", "Share this").
bool IsTrailingLabel(const std::string& block) {
  const bool letters = std::all_of(block.begin(), block.end(), [](char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == ' ';
  });
  return letters && std::count(block.begin(), block.end(), ' ') <= 1;
}

}  // namespace

std::vector<std::string> ArticleBlocks(const PageTree& tree, const PageWeights& weights,
                                       const std::vector<int>& chosen) {
  ArticleWalk walk(tree, weights);
  for (int root : chosen) {
    walk.Write(root);
  }
  // An article ends with its text: labels left below it belong to what follows on the page.
  std::vector<std::string> blocks = std::move(walk).Take();
  while (!blocks.empty() && IsTrailingLabel(blocks.back())) {
    blocks.pop_back();
  }
  return blocks;
}

}  // namespace lentix::server
