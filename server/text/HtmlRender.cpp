/*
 * Turns HTML into the text a browser shows, by one of three paths chosen in RenderHtml. Text with
 * no "<" or "&" goes straight in, mark-up deeper than kMaxTagDepth is scanned flat, and the rest
 * is parsed by gumbo as a body fragment and walked. Every path feeds a TextBuilder, which keeps
 * pending space and break flags and writes a separator only when a visible character follows, so
 * leading and trailing white space never appears. RepairText cleans the source before and the
 * result after.
 */
#include "server/text/HtmlRender.h"

#include <gumbo.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "server/text/HtmlEntities.h"
#include "server/text/TagDepth.h"
#include "server/text/TextRepair.h"
#include "text/Utf8.h"

namespace lentix::server {
namespace {

// Deeper mark-up is not given to the HTML5 parser, whose tree work grows with the depth.
constexpr size_t kMaxTagDepth = 256;

bool IsHtmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

class TextBuilder {
 public:
  explicit TextBuilder(TextShape shape) : shape_(shape) {}

  void Text(std::string_view text, bool preformatted) {
    for (char c : text) {
      // In <pre> a newline forces a break; all other white space, even in <pre>, only marks a
      // pending space.
      if (preformatted && c == '\n') {
        Break();
      } else if (IsHtmlSpace(c)) {
        space_ = true;
      } else {
        Put(c);
      }
    }
  }
  void Break() { break_ = true; }
  std::string Take() && {
    TrimLineEnd();
    return std::move(out_);
  }

 private:
  void Put(char c) {
    // Blanks left before the break are dropped first, so no line ends in them.
    if (break_) {
      TrimLineEnd();
    }
    // No separator is written at the start or right after a newline, and a pending break wins over
    // a space: "a</p><p>b" gives "a\nb" in Paragraphs and "a b" in Line.
    if (!out_.empty() && out_.back() != '\n' && (break_ || space_)) {
      out_ += break_ && shape_ == TextShape::Paragraphs ? '\n' : ' ';
    }
    break_ = space_ = false;
    out_ += c == '\t' && shape_ == TextShape::Line ? ' ' : c;
  }

  // Blanks at the end of a line show nothing (publishers pad empty paragraphs with no-break
  // spaces, code in <pre> has trailing blanks): dropped, and a line left empty with them.
  void TrimLineEnd() {
    for (;;) {
      // No-break spaces count as blanks: "x" followed by a no-break space and a space trims to
      // "x".
      if (out_.ends_with(kNoBreakSpace)) {
        out_.resize(out_.size() - kNoBreakSpace.size());
      } else if (out_.ends_with(' ') || out_.ends_with('\t')) {
        out_.pop_back();
      } else {
        return;
      }
    }
  }

  static constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

  TextShape shape_;
  std::string out_;
  bool space_ = false;
  bool break_ = false;
};

bool IsHidden(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_IFRAME:  // its text is the fallback mark-up of browsers without frames
    case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_TITLE:
      return true;
    default:
      return false;
  }
}

bool IsBlock(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_ADDRESS:
    case GUMBO_TAG_ARTICLE:
    case GUMBO_TAG_ASIDE:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_BR:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_CENTER:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_DETAILS:
    case GUMBO_TAG_DIR:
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
    case GUMBO_TAG_LEGEND:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_MAIN:
    case GUMBO_TAG_MENU:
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

void RenderTree(const GumboNode* root, TextBuilder& text) {
  struct Open {
    const GumboVector* children;
    unsigned next;
    bool block;
    bool preformatted;
  };
  // An explicit stack of open elements. Each entry holds its child list, the next child to visit,
  // whether it is a block (which adds a break on close) and whether it lies inside <pre>.
  std::vector<Open> open{{&root->v.element.children, 0, false, false}};
  while (!open.empty()) {
    Open& top = open.back();
    if (top.next == top.children->length) {
      if (top.block) {
        text.Break();
      }
      open.pop_back();
      continue;
    }
    const auto* node = static_cast<const GumboNode*>(top.children->data[top.next++]);
    // Copied before push_back, which may reallocate the stack and leave `top` dangling.
    const bool preformatted = top.preformatted;
    switch (node->type) {
      case GUMBO_NODE_TEXT:
      case GUMBO_NODE_CDATA:
      case GUMBO_NODE_WHITESPACE:
        text.Text(node->v.text.text, preformatted);
        break;
      case GUMBO_NODE_ELEMENT:
      case GUMBO_NODE_TEMPLATE: {
        const GumboTag tag = node->v.element.tag;
        // A hidden element is skipped together with its whole subtree, and nothing is pushed for
        // it.
        if (IsHidden(tag)) {
          break;
        }
        const bool block = IsBlock(tag);
        // A block breaks on opening and again, through its stack entry, on closing, so the text
        // before and after it is kept apart.
        if (block) {
          text.Break();
        }
        open.push_back({&node->v.element.children, 0, block, preformatted || tag == GUMBO_TAG_PRE});
        break;
      }
      default:
        break;  // comments
    }
  }
}

// The five names XML shares with HTML, which the HTML 4 table leaves out.
std::optional<char32_t> MarkupReference(std::string_view name) {
  static constexpr std::pair<std::string_view, char32_t> kNames[] = {
      {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
  for (const auto& [markup, code] : kNames) {
    if (name == markup) {
      return code;
    }
  }
  return std::nullopt;
}

// Mark-up too deep for the parser: tags dropped, HTML 4 and numeric references resolved.
void RenderFlat(std::string_view html, TextBuilder& text) {
  for (size_t i = 0; i < html.size();) {
    if (html[i] == '<') {
      const size_t end = html.find('>', i);
      if (end == std::string_view::npos) {
        break;
      }
      // Each tag becomes a space, so the words on either side of a dropped tag stay apart; the
      // builder collapses any runs.
      text.Text(" ", false);
      i = end + 1;
      continue;
    }
    const size_t semi = html[i] == '&' ? html.find(';', i) : std::string_view::npos;
    // A reference is tried only when its ";" lies within 12 bytes of the "&"; "&#x10FFFF;" spans
    // 9.
    if (semi != std::string_view::npos && semi - i <= 12) {
      const std::string_view body = html.substr(i + 1, semi - i - 1);
      std::string decoded;
      if (body.size() > 1 && body[0] == '#') {
        const bool hex = body[1] == 'x' || body[1] == 'X';
        const std::string digits(body.substr(hex ? 2 : 1));
        char* end = nullptr;
        const unsigned long code = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
        // Accepted only when every digit parses and the code lies in 1..0x10FFFF: "&#65;" and
        // "&#x41;" both give "A", while "&#0;" and "&#12ab;" give nothing.
        if (!digits.empty() && *end == '\0' && code > 0 && code <= 0x10FFFF) {
          AppendUtf8(decoded, static_cast<char32_t>(code));
        }
      } else if (auto code = MarkupReference(body)) {
        AppendUtf8(decoded, *code);
      } else if (auto named = LookupHtmlEntity(body)) {
        AppendUtf8(decoded, *named);
      }
      if (!decoded.empty()) {
        text.Text(decoded, false);
        i = semi + 1;
        continue;
      }
    }
    // An unresolved "&", like any other byte, is passed on by itself and the scan moves on one
    // byte.
    text.Text(html.substr(i, 1), false);
    ++i;
  }
}

}  // namespace

std::string RenderHtml(std::string_view source, TextShape shape) {
  // Repaired before parsing: the parser would turn C1 controls into U+FFFD.
  const std::string html = RepairText(source);
  TextBuilder text(shape);
  if (html.find_first_of("<&") == std::string_view::npos) {
    text.Text(html, false);  // nothing for a parser to do
  } else if (TagDepthBound(html, kMaxTagDepth) > kMaxTagDepth) {
    RenderFlat(html, text);
  } else {
    GumboOptions options = kGumboDefaultOptions;
    // Parsed as a fragment in the context of <body>, the place where feed text would sit.
    options.fragment_context = GUMBO_TAG_BODY;
    options.fragment_namespace = GUMBO_NAMESPACE_HTML;
    // max_errors 0: gumbo keeps no parse error descriptions, which are never read here anyway.
    options.max_errors = 0;
    std::unique_ptr<GumboOutput, void (*)(GumboOutput*)> output(
        gumbo_parse_with_options(&options, html.data(), html.size()),
        [](GumboOutput* o) { gumbo_destroy_output(&kGumboDefaultOptions, o); });
    RenderTree(output->root, text);
  }
  // References can name what XML cannot carry ("&#1;", "&#xFFFE;"): repaired once more.
  return RepairText(std::move(text).Take());
}

}  // namespace lentix::server
