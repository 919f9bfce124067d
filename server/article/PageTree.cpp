/*
 * Builds PageTree's flat element list in one pass and holds the HTML helpers the other readers
 * share. The constructor walks the Gumbo tree with an explicit stack and appends each element when
 * it enters it, so indices follow document order. When an element's children are done, it sets
 * `end` and adds its counts to its parent, so every total covers the whole subtree by the time the
 * parent closes. CountText measures each text run, and `in_link` marks the runs under an <a>.
 * Hidden elements keep their own counts but pass nothing up.
 */
#include "server/article/PageTree.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace lentix::server {
namespace {

struct TextCount {
  uint32_t chars = 0;
  uint32_t commas = 0;
};

// Characters as shown: code points, a run of blanks as one.
TextCount CountText(std::string_view text) {
  TextCount count;
  // Starting as blank, a separating space is counted only once a character has been counted, so
  // leading and trailing blanks add nothing: "  a  b " counts 3.
  bool blank = true;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsHtmlBlank(c)) {
      blank = true;
      continue;
    }
    if (blank && count.chars > 0) {
      ++count.chars;
    }
    blank = false;
    // UTF-8 continuation bytes (10xxxxxx) are skipped, so each code point counts once: "é" is two
    // bytes but one character.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++count.chars;
    }
    // Only a comma or full stop followed by a blank counts; one at the very end of a run does not.
    if ((c == ',' || c == '.') && i + 1 < text.size() && IsHtmlBlank(text[i + 1])) {
      ++count.commas;
    }
  }
  return count;
}

}  // namespace

double LinkDensity(const PageElement& element) {
  // An element without text gives 0 rather than dividing by zero.
  return element.text == 0 ? 0.0 : static_cast<double>(element.link_text) / element.text;
}

bool IsHtmlBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view Attribute(const GumboNode* node, const char* name) {
  // Only element nodes carry attributes.
  if (node->type != GUMBO_NODE_ELEMENT) {
    return {};
  }
  const GumboAttribute* attribute = gumbo_get_attribute(&node->v.element.attributes, name);
  return attribute ? std::string_view(attribute->value) : std::string_view();
}

bool IsHiddenByAttribute(const GumboNode* node) {
  // "hidden" counts by its presence, whatever its value; aria-hidden counts only for exactly
  // "true".
  if (gumbo_get_attribute(&node->v.element.attributes, "hidden") != nullptr ||
      Attribute(node, "aria-hidden") == "true") {
    return true;
  }
  const std::string_view style = Attribute(node, "style");
  if (style.empty()) {
    return false;
  }
  // Blanks are removed and the text is lowered, so "Display : NONE" matches "display:none".
  std::string compact;
  std::copy_if(style.begin(), style.end(), std::back_inserter(compact),
               [](char c) { return !IsHtmlBlank(c); });
  compact = AsciiLower(compact);
  return compact.find("display:none") != std::string::npos ||
         compact.find("visibility:hidden") != std::string::npos;
}

bool IsNeverShown(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_SVG:
    case GUMBO_TAG_MATH:
    case GUMBO_TAG_CANVAS:
    case GUMBO_TAG_OBJECT:
    case GUMBO_TAG_SELECT:
    case GUMBO_TAG_TEXTAREA:
    case GUMBO_TAG_BUTTON:
      return true;
    default:
      return false;
  }
}

// The tree owns the Gumbo output, which the deleter frees with the same options it was parsed
// with.
PageTree::PageTree(std::string_view html)
    : output_(gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size()),
              [](GumboOutput* o) { gumbo_destroy_output(&kGumboDefaultOptions, o); }) {
  // Document order without recursion: each open element and the next child to visit.
  struct Open {
    int index;
    unsigned next;
  };
  const GumboNode* root = output_->root;
  // The root is entry 0 and is never hidden; its `end` is set when its children are done.
  elements_.push_back({root, root->v.element.tag, -1, 0, 0, 0, 0, 0, false});
  std::vector<Open> open{{0, 0}};
  // Runs parallel to `open`: one flag for each open element, pushed and popped with it.
  std::vector<bool> in_link{false};
  while (!open.empty()) {
    Open& top = open.back();
    const GumboVector& children = At(top.index).node->v.element.children;
    if (top.next == children.length) {
      PageElement& done = elements_[static_cast<size_t>(top.index)];
      done.end = static_cast<int>(elements_.size());
      // A hidden subtree adds nothing to its ancestors, though its own counts stay set.
      if (done.parent >= 0 && !done.hidden) {
        PageElement& parent = elements_[static_cast<size_t>(done.parent)];
        parent.text += done.text;
        parent.link_text += done.link_text;
        parent.commas += done.commas;
        parent.paragraphs +=
            done.paragraphs + ((done.tag == GUMBO_TAG_P || done.tag == GUMBO_TAG_PRE) && done.text);
      }
      open.pop_back();
      in_link.pop_back();
      continue;
    }
    // `next` is advanced through `top` before `open.push_back` below, which may reallocate the
    // vector and leave `top` dangling; `top` is not used after that.
    const auto* node = static_cast<const GumboNode*>(children.data[top.next++]);
    const int parent = top.index;
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_CDATA) {
      PageElement& owner = elements_[static_cast<size_t>(parent)];
      const TextCount count = CountText(node->v.text.text);
      // A text run beside others reads as separated from them.
      owner.text += count.chars + (count.chars > 0 && owner.text > 0);
      owner.commas += count.commas;
      if (in_link.back()) {
        // Only the run's own characters count as link text, not the separating one.
        owner.link_text += count.chars;
      }
      continue;
    }
    // Comments, Gumbo's all-blank whitespace nodes and other node types are skipped.
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) {
      continue;
    }
    const GumboTag tag = node->v.element.tag;
    // Hiddenness is inherited, so everything under a hidden element is hidden too.
    const bool hidden = At(parent).hidden || IsNeverShown(tag) || IsHiddenByAttribute(node);
    if (tag == GUMBO_TAG_BODY) {
      // Until a <body> is met, body_ stays 0, the root.
      body_ = static_cast<int>(elements_.size());
    }
    elements_.push_back({node, tag, parent, 0, 0, 0, 0, 0, hidden});
    open.push_back({static_cast<int>(elements_.size()) - 1, 0});
    in_link.push_back(in_link.back() || tag == GUMBO_TAG_A);
  }
}

}  // namespace lentix::server
