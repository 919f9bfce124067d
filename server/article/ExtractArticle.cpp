#include "server/article/ExtractArticle.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "server/article/ArticleParts.h"
#include "server/article/ArticleText.h"
#include "server/article/PageMeta.h"
#include "server/article/PageTree.h"
#include "server/convert/Transcode.h"
#include "server/text/TagDepth.h"

namespace lentix::server {
namespace {

// Less text than this is no article: a teaser, an empty template, a wall.
constexpr size_t kMinArticleChars = 250;

// The charset a <meta> near the top names ("<meta charset=x>" or "content=...; charset=x").
std::string MetaCharset(std::string_view page) {
  const std::string head = AsciiLower(page.substr(0, 4096));
  for (size_t at = head.find("<meta"); at != std::string::npos; at = head.find("<meta", at + 5)) {
    const size_t end = head.find('>', at);
    const std::string_view tag = std::string_view(head).substr(at, end - at);
    const size_t charset = tag.find("charset=");
    if (charset == std::string_view::npos) {
      continue;
    }
    size_t from = charset + 8;
    while (from < tag.size() && (tag[from] == '"' || tag[from] == '\'' || tag[from] == ' ')) {
      ++from;
    }
    size_t to = from;
    while (to < tag.size() && (std::isalnum(static_cast<unsigned char>(tag[to])) ||
                               tag[to] == '-' || tag[to] == '_' || tag[to] == ':')) {
      ++to;
    }
    return std::string(tag.substr(from, to - from));
  }
  return {};
}

// Control characters that no text holds, in the start of the document.
bool LooksBinary(std::string_view text) {
  const std::string_view start = text.substr(0, 4096);
  const auto controls = std::count_if(start.begin(), start.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 && c != '\n' && c != '\r' && c != '\t' && c != '\f';
  });
  return start.find('<') == std::string_view::npos ||
         static_cast<size_t>(controls) * 100 > start.size();
}

size_t TextSize(const std::vector<std::string>& blocks) {
  size_t size = 0;
  for (const std::string& block : blocks) {
    size += block.size();
  }
  return size;
}

bool HasPasswordField(const PageTree& tree) {
  return std::any_of(tree.Elements().begin(), tree.Elements().end(), [](const PageElement& e) {
    return e.tag == GUMBO_TAG_INPUT && AsciiLower(Attribute(e.node, "type")) == "password";
  });
}

// Why a page without article text has none.
Refusal NoArticle(const PageTree& tree) {
  const PageElement& body = tree.At(tree.Body());
  if (HasPasswordField(tree)) {
    return {"a login or paywall page without article text"};
  }
  const bool scripts = std::any_of(tree.Elements().begin(), tree.Elements().end(),
                                   [](const PageElement& e) { return e.tag == GUMBO_TAG_SCRIPT; });
  if (body.text < kMinArticleChars && scripts) {
    return {"the page's text needs scripts"};
  }
  if (body.text > 0 && body.link_text * 2 > body.text) {
    return {"a page of links, not an article"};
  }
  return {"no article text on the page"};
}

// Blocks that repeat the headline above the text are left to the headline.
void DropHeadline(std::vector<std::string>& blocks, const std::string& headline) {
  const size_t leading = std::min<size_t>(blocks.size(), 3);
  const auto end = blocks.begin() + static_cast<std::ptrdiff_t>(leading);
  const auto copy = std::find(blocks.begin(), end, headline);
  if (copy != end) {
    blocks.erase(copy);
  }
}

// Each line of a plain text with something to show, blanks collapsed.
std::vector<std::string> LinesOf(std::string_view text) {
  std::vector<std::string> lines(1);
  bool blank = false;
  for (char c : text) {
    if (c == '\n') {
      if (!lines.back().empty()) {
        lines.emplace_back();
      }
      blank = false;
    } else if (IsHtmlBlank(c)) {
      blank = !lines.back().empty();
    } else {
      if (blank) {
        lines.back() += ' ';
      }
      blank = false;
      lines.back() += c;
    }
  }
  if (lines.back().empty()) {
    lines.pop_back();
  }
  return lines;
}

}  // namespace

Converted<Article> ExtractArticle(std::string_view page, std::string_view http_charset) {
  if (page.size() > kMaxArticlePageBytes) {
    return Refusal{"the page is over the size limit of " +
                   std::to_string(kMaxArticlePageBytes >> 20) + " MiB"};
  }
  const std::string charset = http_charset.empty() ? MetaCharset(page) : std::string(http_charset);
  const Utf8Document html = DecodeToUtf8(page, charset);
  if (LooksBinary(html.text)) {
    return Refusal{"not an HTML page: binary data"};
  }
  if (TagDepthBound(html.text, kMaxPageDepth) > kMaxPageDepth) {
    return Refusal{"mark-up nested deeper than " + std::to_string(kMaxPageDepth) + " elements"};
  }
  const PageTree tree(html.text);
  const PageWeights weights = WeighPage(tree);
  Article article{PageHeadline(tree),
                  ArticleBlocks(tree, weights, ChooseArticleElements(tree, weights))};
  DropHeadline(article.blocks, article.headline);
  // The body the page states in its JSON-LD, where the blocks found hold much less: their
  // text is shown by scripts, or cut into parts the scoring did not join.
  const std::string stated = JsonLdArticleBody(tree);
  if (stated.size() >= kMinArticleChars && TextSize(article.blocks) * 10 < stated.size() * 6) {
    article.blocks = LinesOf(stated);
  }
  if (TextSize(article.blocks) < kMinArticleChars) {
    return NoArticle(tree);
  }
  return article;
}

}  // namespace lentix::server
