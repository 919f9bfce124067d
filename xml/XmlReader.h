#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "xml/XmlDocument.h"

namespace lentix {

// The nodes of a document as they are read, in document order: exactly the nodes an XmlDocument
// would hold, for readers that need a few values and no tree.
class XmlNodeHandler {
 public:
  // attributes: name, value, name, value, ..., null.
  virtual void StartElement(std::string_view name, const char** attributes) = 0;
  virtual void EndElement() = 0;
  // A text node or a CDATA section; value is valid during the call only.
  virtual void Value(XmlNodeKind kind, std::string_view value) = 0;

 protected:
  ~XmlNodeHandler() = default;
};

// Reads the document held in memory. Throws XmlError, or what the handler throws.
void ReadXml(std::string_view bytes, XmlNodeHandler& handler);
// Streams the named file through the parser. Throws XmlError, std::system_error when the file
// cannot be opened or read, or what the handler throws.
void ReadXmlFile(const std::string& fileName, XmlNodeHandler& handler);

}  // namespace lentix
