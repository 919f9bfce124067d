/*
 * Builds an XmlDocument from the reader's node callbacks. XmlTreeBuilder appends each node to the
 * document's deque and links it under the innermost open element. It also copies names and values
 * into the document's text store, because the reader's strings outlive only the callback. The
 * deque keeps node addresses stable as it grows, so the parent, child and sibling pointers stay
 * valid.
 */
#include "xml/XmlDocument.h"

#include <algorithm>
#include <memory>

#include "xml/XmlReader.h"

namespace lentix {

namespace {

constexpr std::size_t kTextBlock = 1 << 16;

}  // namespace

const std::string* XmlNode::Attribute(std::string_view attributeName) const {
  for (const auto& [key, attributeValue] : attributes) {
    if (key == attributeName) {
      return &attributeValue;
    }
  }
  return nullptr;
}

std::string_view XmlTextStore::Keep(std::string_view text) {
  // Without this, empty text before any block would reach blocks_.back() on an empty vector.
  if (text.empty()) {
    return {};
  }
  // Text that does not fit starts a new block of at least kTextBlock bytes, and the old block's
  // tail stays unused. capacity_ starts at 0, so the first non-empty text always opens a block.
  if (text.size() > capacity_ - used_) {
    capacity_ = std::max<std::size_t>(text.size(), kTextBlock);
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(capacity_));
    used_ = 0;
  }
  char* kept = blocks_.back().get() + used_;
  std::copy(text.begin(), text.end(), kept);
  used_ += text.size();
  return {kept, text.size()};
}

XmlError::XmlError(const std::string& message, std::size_t line, std::size_t column)
    : std::runtime_error(message + " at line " + std::to_string(line) + ", column " +
                         std::to_string(column)),
      message_(message),
      line_(line),
      column_(column) {}

// Builds the tree from the nodes as they are read.
class XmlTreeBuilder final : public XmlNodeHandler {
 public:
  void StartElement(std::string_view name, const char** attributes) override {
    XmlNode& element = Append(XmlNodeKind::Element);
    element.name = Keep(name);
    for (const char** attribute = attributes; *attribute != nullptr; attribute += 2) {
      element.attributes.emplace_back(attribute[0], attribute[1]);
    }
    // lastChild starts null, so the element's first child is linked through firstChild.
    open_.push_back({&element, nullptr});
  }

  void EndElement() override { open_.pop_back(); }

  void Value(XmlNodeKind kind, std::string_view value) override {
    Append(kind).value = Keep(value);
  }

  XmlDocument Finish() { return std::move(document_); }

 private:
  XmlNode& Append(XmlNodeKind kind) {
    XmlNode& node = document_.nodes_.emplace_back();
    node.kind = kind;
    // With nothing open, the node is the document element and keeps a null parent.
    if (!open_.empty()) {
      OpenElement& parent = open_.back();
      node.parent = parent.element;
      (parent.lastChild != nullptr ? parent.lastChild->nextSibling : parent.element->firstChild) =
          &node;
      parent.lastChild = &node;
    }
    return node;
  }

  std::string_view Keep(std::string_view text) { return document_.text_.Keep(text); }

  XmlDocument document_;
  struct OpenElement {
    XmlNode* element;
    XmlNode* lastChild;
  };
  std::vector<OpenElement> open_;
};

XmlDocument ParseXml(std::string_view bytes) {
  XmlTreeBuilder builder;
  ReadXml(bytes, builder);
  return builder.Finish();
}

XmlDocument ParseXmlFile(const std::string& fileName) {
  XmlTreeBuilder builder;
  ReadXmlFile(fileName, builder);
  return builder.Finish();
}

}  // namespace lentix
