#pragma once
#include <gumbo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lentix::server {

// Mark-up nested deeper is no page a browser is asked to show, and the parser's tree work grows
// with the depth: such a page is not parsed (TagDepthBound).
constexpr size_t kMaxPageDepth = 512;

// One element of a parsed page, with what its subtree holds. Elements are kept in document
// order, so an element's subtree is the range [index, end).
struct PageElement {
  const GumboNode* node;
  GumboTag tag;
  int parent;           // -1 for the root
  int end;              // one past the last element of the subtree
  uint32_t text;        // visible characters in the subtree (blanks collapsed)
  uint32_t link_text;   // of those, the ones inside links
  uint32_t commas;      // commas and full stops between words, a sign of running prose
  uint32_t paragraphs;  // <p> and <pre> elements with text, in the subtree
  bool hidden;          // never shown: scripts, styles, hidden by attribute
};

// A page parsed with the HTML5 parser into a flat list of elements. Built without recursion, in
// time and memory linear in the page.
class PageTree {
 public:
  // `html` must outlive the tree. The caller bounds its nesting first (TagDepthBound): the
  // parser's own tree work grows with the depth.
  explicit PageTree(std::string_view html);

  const std::vector<PageElement>& Elements() const { return elements_; }
  const PageElement& At(int index) const { return elements_[static_cast<size_t>(index)]; }
  // The index of <body>, or of the root when there is none.
  int Body() const { return body_; }

 private:
  std::unique_ptr<GumboOutput, void (*)(GumboOutput*)> output_;
  std::vector<PageElement> elements_;
  int body_ = 0;
};

// The share of an element's text inside links, 0 for an element without text.
double LinkDensity(const PageElement& element);
// The blanks of HTML: space, tab, line feed, carriage return, form feed.
bool IsHtmlBlank(char c);
// ASCII letters in lower case, other bytes as they are.
std::string AsciiLower(std::string_view text);

// The attribute's value, or empty.
std::string_view Attribute(const GumboNode* node, const char* name);
// True for an element hidden from the reader: hidden, aria-hidden, display:none in its style.
bool IsHiddenByAttribute(const GumboNode* node);
// True for elements whose content is never shown as text (scripts, styles, templates, ...).
bool IsNeverShown(GumboTag tag);

}  // namespace lentix::server
