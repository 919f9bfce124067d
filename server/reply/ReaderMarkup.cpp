#include "server/reply/ReaderMarkup.h"

#include "text/HtmlToText.h"
#include "text/TextCleaning.h"

namespace lentix::server {
namespace {

// Whether the reader would read the "&" at text[at] as the start of a reference: it collects up
// to a ";", a blank or the end, and another "&" (a "<" is written as "&lt;") abandons it.
bool StartsReference(std::string_view text, size_t at) {
  const size_t stop = text.find_first_of(" ;&<", at + 1);
  if (stop == std::string_view::npos) {
    return ReferenceCode(text.substr(at)) >= 0;
  }
  if (text[stop] == '&' || text[stop] == '<') {
    return false;
  }
  const size_t end = text[stop] == ';' ? stop + 1 : stop;
  return ReferenceCode(text.substr(at, end - at)) >= 0;
}

std::string Encode(std::string_view text, bool every_ampersand) {
  std::string html;
  html.reserve(text.size() + 16);
  bool after_blank = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '&' && (every_ampersand || StartsReference(text, i))) {
      html += "&amp;";
    } else if (c == '<') {
      html += "&lt;";
    } else if (c == ' ' && after_blank) {
      // Two blanks in one piece of text would collapse into one: an empty tag between them
      // starts a new piece, and is shorter than "&#32;" also once escaped for XML.
      html += "<> ";
      continue;
    } else {
      html += c;
    }
    after_blank = c == ' ';
  }
  return html;
}

}  // namespace

std::optional<std::string> EncodeReaderText(std::string_view text) {
  // The reader's conversion has rules no escaping can reach (line breaks at the start of a
  // piece): only source proven to read back the same is used.
  for (const bool every_ampersand : {false, true}) {
    std::string html = Encode(text, every_ampersand);
    if (HtmlToText(html) == text) {
      return html;
    }
  }
  return std::nullopt;
}

}  // namespace lentix::server
