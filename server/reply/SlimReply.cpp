#include "server/reply/SlimReply.h"

#include "server/reply/ReaderMarkup.h"
#include "server/text/HtmlText.h"
#include "text/HtmlToText.h"

namespace lentix::server {

std::string SlimValue(std::string_view raw) {
  std::optional<std::string> slim = EncodeReaderText(HtmlToText(raw));
  if (!slim) {
    return std::string(raw);
  }
  // An empty or blank value would make the reader skip the item: an empty tag shows nothing.
  if (IsBlank(*slim)) {
    slim->insert(0, "<>");
  }
  // Measured as the reply carries them, as XML character data ("&lt;" may cost "&amp;lt;").
  return XmlCharacterData(*slim).size() < XmlCharacterData(raw).size() ? *slim : std::string(raw);
}

}  // namespace lentix::server
