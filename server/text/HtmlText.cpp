#include "server/text/HtmlText.h"

#include <charconv>

#include "server/text/HtmlEntities.h"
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

// Resolves the reference at html[at] ("&...;") into out; returns the index after it, or at when
// it is no reference.
size_t ResolveReference(std::string_view html, size_t at, std::string& out) {
  const size_t semi = html.find(';', at);
  if (semi == std::string_view::npos || semi - at > 12) return at;
  const std::string_view body = html.substr(at + 1, semi - at - 1);
  unsigned long code = 0;
  if (body.size() > 1 && body[0] == '#') {
    const bool hex = body[1] == 'x' || body[1] == 'X';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    auto [end, ec] =
        std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    if (ec != std::errc() || end != digits.data() + digits.size() || code > 0x10FFFF) return at;
  } else if (body == "amp" || body == "lt" || body == "gt" || body == "quot" || body == "apos") {
    code = body == "amp"    ? '&'
           : body == "lt"   ? '<'
           : body == "gt"   ? '>'
           : body == "quot" ? '"'
                            : '\'';
  } else if (auto named = LookupHtmlEntity(body)) {
    code = *named;
  } else {
    return at;
  }
  AppendUtf8(out, static_cast<char32_t>(code));
  return semi + 1;
}

}  // namespace

std::string EscapeHtmlText(std::string_view text) { return Escaped(text, 0); }

std::string EscapeHtmlAttribute(std::string_view text) { return Escaped(text, kQuotes); }

std::string EscapeXmlText(std::string_view text) { return Escaped(text, kCarriageReturns); }

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::string PlainTextOfHtml(std::string_view html) {
  std::string text;
  bool space = false;
  for (size_t i = 0; i < html.size();) {
    const char c = html[i];
    if (c == '<') {
      const size_t end = html.find('>', i);
      if (end == std::string_view::npos) break;
      i = end + 1;
      space = true;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      space = true;
      ++i;
      continue;
    }
    if (space && !text.empty()) text += ' ';
    space = false;
    if (c == '&') {
      const size_t next = ResolveReference(html, i, text);
      if (next != i) {
        i = next;
        continue;
      }
    }
    text += c;
    ++i;
  }
  return text;
}

std::string TitleFromHtml(std::string_view html) {
  const std::string text = PlainTextOfHtml(html);
  if (text.size() <= kTitleBytes) return EscapeHtmlText(text);
  std::string_view cut = Utf8Prefix(text, kTitleBytes);
  const size_t blank = cut.rfind(' ');
  if (blank != std::string_view::npos && blank > kTitleBytes / 2) cut = cut.substr(0, blank);
  return EscapeHtmlText(cut) + "\xE2\x80\xA6";
}

}  // namespace lentix::server
