#include "server/reply/SlimReply.h"

#include "reading/HtmlToText.h"
#include "server/text/HtmlText.h"

namespace lentix::server {

std::optional<std::string> EncodeReaderText(std::string_view text) {
  std::string html;
  html.reserve(text.size() + 16);
  bool after_blank = false;
  for (char c : text) {
    if (c == '&') {
      html += "&amp;";
    } else if (c == '<') {
      html += "&lt;";
    } else if (c == ' ' && after_blank) {
      html += "&#32;";  // two blanks in the source would collapse into one
      after_blank = false;
      continue;
    } else {
      html += c;
    }
    after_blank = c == ' ';
  }
  // The reader's conversion has rules no escaping can reach (line breaks at the start of a
  // piece): only source proven to read back the same is used.
  if (HtmlToText(html) != text) return std::nullopt;
  return html;
}

std::string SlimValue(std::string_view raw) {
  std::optional<std::string> slim = EncodeReaderText(HtmlToText(raw));
  if (!slim) return std::string(raw);
  // An empty or blank value would make the reader skip the item: an empty tag shows nothing.
  if (IsBlank(*slim)) slim->insert(0, "<>");
  // Measured as the reply carries them: escaped as XML text ("&lt;" there costs "&amp;lt;").
  return EscapeXmlText(*slim).size() < EscapeXmlText(raw).size() ? *slim : std::string(raw);
}

}  // namespace lentix::server
