#pragma once
#include <cstddef>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lentix {

// A small document tree over expat: elements, text and CDATA sections, in document order.
// Comments and processing instructions are not kept; character data made only of blanks, tabs,
// CR and LF does not become a node. Values are UTF-8 whatever the document's encoding.

enum class XmlNodeKind { Element, Text, CData };

// Nodes belong to their XmlDocument: names and values point into its storage.
struct XmlNode {
  XmlNodeKind kind = XmlNodeKind::Element;
  std::string_view name;   // elements only, exactly as written (no namespace processing)
  std::string_view value;  // text and CDATA only, references resolved
  std::vector<std::pair<std::string, std::string>> attributes;
  const XmlNode* parent = nullptr;  // null for the document element
  const XmlNode* firstChild = nullptr;
  const XmlNode* nextSibling = nullptr;

  bool IsElement(std::string_view elementName) const {
    return kind == XmlNodeKind::Element && name == elementName;
  }
  const XmlNode* FirstChild() const { return firstChild; }
  // The value of the named attribute, or null when the element has none.
  const std::string* Attribute(std::string_view attributeName) const;
};

// Text kept in large blocks, so a document costs a few allocations rather than one per node.
class XmlTextStore {
 public:
  std::string_view Keep(std::string_view text);

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
};

class XmlDocument {
 public:
  XmlDocument() = default;
  XmlDocument(XmlDocument&&) = default;
  XmlDocument& operator=(XmlDocument&&) = default;

  // The document element; never null in a parsed document.
  const XmlNode* Root() const { return nodes_.empty() ? nullptr : &nodes_.front(); }
  // Every node in document order (an element comes before its children).
  const std::deque<XmlNode>& Nodes() const { return nodes_; }

 private:
  friend class XmlTreeBuilder;
  std::deque<XmlNode> nodes_;
  XmlTextStore text_;
};

// A document that is not well-formed, or that needs something we never do (an external entity,
// an entity nobody declared). line and column count from 1.
class XmlError : public std::runtime_error {
 public:
  XmlError(const std::string& message, std::size_t line, std::size_t column);
  const std::string& Message() const { return message_; }
  std::size_t Line() const { return line_; }
  std::size_t Column() const { return column_; }

 private:
  std::string message_;
  std::size_t line_;
  std::size_t column_;
};

// Parses a whole document held in memory. Throws XmlError.
XmlDocument ParseXml(std::string_view bytes);
// Parses the named file, streaming it through the parser. Throws XmlError, or std::system_error
// when the file cannot be opened or read.
XmlDocument ParseXmlFile(const std::string& fileName);

}  // namespace lentix
