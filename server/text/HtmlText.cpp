/*
 * Converts text between plain, HTML and XML forms for output. It escapes HTML text and attributes,
 * turns plain text into HTML with <br> for each newline, and writes XML character data either
 * escaped or as a CDATA section, whichever is shorter. It also renders HTML to a single line and
 * shortens long text into a title of about kTitleBytes.
 */
#include "server/text/HtmlText.h"

#include <algorithm>

#include "server/text/HtmlRender.h"
#include "text/Utf8.h"

namespace lentix::server {
namespace {

constexpr size_t kTitleBytes = 80;

std::string Escaped(std::string_view text, bool quotes) {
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
        out += quotes ? "&quot;" : "\"";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Text as XML character data: "&", "<", the ">" of "]]>" and CR (which XML would otherwise
// turn into LF) as references; nothing else, every byte being paid for.
std::string EscapeXmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>' && i >= 2 && text.substr(i - 2, 2) == "]]") {
      out += "&gt;";  // only "]]>" is forbidden in character data
    } else if (c == '\r') {
      out += "&#13;";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string EscapeHtmlText(std::string_view text) { return Escaped(text, false); }

std::string HtmlOfPlainText(std::string_view text) {
  std::string html;
  // `<=` runs one more pass past the last newline: "" gives "", "a\nb" gives "a<br>b", and "a\n"
  // gives "a<br>".
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    if (start > 0) {
      html += "<br>";
    }
    html += Escaped(text.substr(start, end - start), false);
    start = end + 1;
  }
  return html;
}

std::string EscapeHtmlAttribute(std::string_view text) { return Escaped(text, true); }

std::string XmlCharacterData(std::string_view text) {
  std::string escaped = EscapeXmlText(text);
  constexpr std::string_view kOpen = "<![CDATA[", kClose = "]]>";
  // CDATA is used only when the escaped form is longer than the raw text plus the 12 wrapper
  // bytes, and the text holds neither "]]>", which would end the section, nor CR, which CDATA
  // would not protect. A 100-byte text with ten "<" escapes to 130 bytes, above 112, so CDATA is
  // chosen.
  if (escaped.size() <= text.size() + kOpen.size() + kClose.size() ||
      text.find(kClose) != std::string_view::npos || text.find('\r') != std::string_view::npos ||
      text.find("&#x9") != std::string_view::npos) {
    return escaped;
  }
  return std::string(kOpen).append(text).append(kClose);
}

bool IsBlank(std::string_view text) {
  // Empty text counts as blank; only these four ASCII blanks are looked for.
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::string PlainTextOfHtml(std::string_view html) { return RenderHtml(html, TextShape::Line); }

std::string TitleFromText(std::string_view text) {
  if (text.size() <= kTitleBytes) {
    return std::string(text);
  }
  std::string_view cut = Utf8Prefix(text, kTitleBytes);
  const size_t blank = cut.find_last_of(" \n");
  // The cut moves to the last space or newline only when that blank lies past byte 40, so the
  // title never loses more than half: with a blank at byte 70 it keeps 70 bytes, and with one at
  // byte 30 it keeps the whole prefix.
  if (blank != std::string_view::npos && blank > kTitleBytes / 2) {
    cut = cut.substr(0, blank);
  }
  std::string title(cut);
  std::replace(title.begin(), title.end(), '\n', ' ');
  return title + "\xE2\x80\xA6";
}

}  // namespace lentix::server
