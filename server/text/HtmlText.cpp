#include "server/text/HtmlText.h"

#include <algorithm>

#include "server/text/HtmlRender.h"
#include "server/text/Utf8.h"

namespace lentix::server {
namespace {

constexpr size_t kTitleBytes = 80;

enum Escapes { kQuotes = 1, kCarriageReturns = 2 };

std::string Escaped(std::string_view text, int escapes) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += escapes & kQuotes ? "&quot;" : "\"";
        break;
      case '\r':
        out += escapes & kCarriageReturns ? "&#13;" : "\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

std::string EscapeHtmlText(std::string_view text) { return Escaped(text, 0); }

std::string EscapeHtmlAttribute(std::string_view text) { return Escaped(text, kQuotes); }

std::string EscapeXmlText(std::string_view text) { return Escaped(text, kCarriageReturns); }

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::string PlainTextOfHtml(std::string_view html) { return RenderHtml(html, TextShape::kLine); }

std::string TitleFromText(std::string_view text) {
  if (text.size() <= kTitleBytes) return std::string(text);
  std::string_view cut = Utf8Prefix(text, kTitleBytes);
  const size_t blank = cut.find_last_of(" \n");
  if (blank != std::string_view::npos && blank > kTitleBytes / 2) cut = cut.substr(0, blank);
  std::string title(cut);
  std::replace(title.begin(), title.end(), '\n', ' ');
  return title + "\xE2\x80\xA6";
}

}  // namespace lentix::server
