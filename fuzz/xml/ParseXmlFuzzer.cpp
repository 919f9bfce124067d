// Arbitrary bytes as a document: the parser either builds a consistent tree or throws XmlError.
#include <cstdlib>
#include <string_view>

#include "xml/XmlDocument.h"

namespace lentix {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    XmlDocument document = ParseXml(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const XmlNode& node : document.Nodes()) {
      for (const XmlNode* child = node.firstChild; child; child = child->nextSibling) {
        if (child->parent != &node) {
          std::abort();
        }
      }
      if (node.kind == XmlNodeKind::Text &&
          node.value.find_first_not_of(" \t\r\n") == std::string::npos) {
        std::abort();  // blank text never becomes a node
      }
    }
  } catch (const XmlError&) {
  }
  return 0;
}

}  // namespace lentix
