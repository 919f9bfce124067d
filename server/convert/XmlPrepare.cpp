#include "server/convert/XmlPrepare.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "server/text/HtmlEntities.h"
#include "text/Utf8.h"

namespace lentix::server {
namespace {

bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
         c == ':';
}

bool IsXmlChar(unsigned long code) {
  return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
         (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// The character a numeric reference body ("#38", "#x26") denotes, or 0 when malformed.
unsigned long NumericReference(std::string_view body) {
  if (body.size() < 2) {
    return 0;
  }
  const bool hex = body[1] == 'x' || body[1] == 'X';
  const std::string_view digits = body.substr(hex ? 2 : 1);
  unsigned long code = 0;
  auto [end, ec] =
      std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
    return 0;
  }
  return code;
}

// Copies the reference at text[at] ("&..."); returns the index after what it consumed.
size_t CopyReference(std::string_view text, size_t at, bool keep_unknown, std::string& out) {
  const size_t semi = text.find(';', at + 1);
  const std::string_view body = semi == std::string_view::npos || semi - at > 40
                                    ? std::string_view{}
                                    : text.substr(at + 1, semi - at - 1);
  if (!body.empty() && body[0] == '#') {
    const unsigned long code = NumericReference(body);
    if (code != 0) {
      if (IsXmlChar(code)) {
        out.append(text.substr(at, semi - at + 1));
      } else {
        AppendUtf8(out, 0xFFFD);
      }
      return semi + 1;
    }
  } else if (!body.empty() && std::all_of(body.begin(), body.end(), IsNameChar)) {
    static constexpr std::array<std::string_view, 5> kXml{"amp", "lt", "gt", "quot", "apos"};
    if (std::find(kXml.begin(), kXml.end(), body) != kXml.end() || keep_unknown) {
      out.append(text.substr(at, semi - at + 1));
      return semi + 1;
    }
    if (auto code = LookupHtmlEntity(body)) {
      AppendUtf8(out, *code);
      return semi + 1;
    }
    // Left as text: HTML values resolve the rest of HTML5's names when they are rendered.
  }
  out += "&amp;";
  return at + 1;
}

// Appends text without the characters XML forbids: C0 controls other than tab and line ends,
// U+FFFE and U+FFFF.
void AppendXmlChars(std::string_view text, std::string& out) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') {
      continue;
    }
    if (byte == 0xEF && text.substr(i + 1, 1) == "\xBF" && i + 2 < text.size() &&
        (text[i + 2] == '\xBE' || text[i + 2] == '\xBF')) {
      i += 2;
      continue;
    }
    out += text[i];
  }
}

// Whether the "<" at text[at] can open a tag, an end tag, a comment, a declaration or a
// processing instruction.
bool OpensMarkup(std::string_view text, size_t at) {
  if (at + 1 >= text.size()) {
    return false;
  }
  const auto next = static_cast<unsigned char>(text[at + 1]);
  return std::isalpha(next) || next == '_' || next == ':' || next == '/' || next == '!' ||
         next == '?' || next >= 0x80;
}

// The end of the DOCTYPE starting at text[at], internal subset included.
size_t DoctypeEnd(std::string_view text, size_t at) {
  int depth = 0;
  for (size_t i = at; i < text.size(); ++i) {
    if (text[i] == '[') {
      ++depth;
    }
    if (text[i] == ']') {
      --depth;
    }
    if (text[i] == '>' && depth <= 0) {
      return i + 1;
    }
  }
  return text.size();
}

}  // namespace

std::string PrepareXml(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  size_t i = text.find_first_not_of(" \t\r\n");
  if (i == std::string_view::npos) {
    return out;
  }
  if (text.substr(i, 5) == "<?xml") {
    const size_t end = text.find("?>", i);
    i = end == std::string_view::npos ? text.size() : end + 2;
  }
  // Entities declared by the document itself must stay references for the parser to resolve.
  bool has_internal_subset = false;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '&') {
      i = CopyReference(text, i, has_internal_subset, out);
      continue;
    }
    if (c == '<') {
      struct Verbatim {
        std::string_view open, close;
      };
      static constexpr std::array<Verbatim, 3> kVerbatim{
          {{"<![CDATA[", "]]>"}, {"<!--", "-->"}, {"<!DOCTYPE", ">"}}};
      bool copied = false;
      for (const auto& v : kVerbatim) {
        if (text.substr(i, v.open.size()) != v.open) {
          continue;
        }
        size_t end;
        if (v.open == "<!DOCTYPE") {
          end = DoctypeEnd(text, i);
          has_internal_subset = text.substr(i, end - i).find('[') != std::string_view::npos;
        } else {
          end = text.find(v.close, i + v.open.size());
          end = end == std::string_view::npos ? text.size() : end + v.close.size();
        }
        AppendXmlChars(text.substr(i, end - i), out);
        i = end;
        copied = true;
        break;
      }
      if (copied) {
        continue;
      }
      if (!OpensMarkup(text, i)) {
        out += "&lt;";  // "i < n": text, as a browser reads it
        ++i;
        continue;
      }
    }
    const size_t next = std::min(text.find_first_of("&<", i + 1), text.size());
    AppendXmlChars(text.substr(i, next - i), out);
    i = next;
  }
  return out;
}

}  // namespace lentix::server
