#include "xml/XmlDocument.h"

#include <expat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

namespace {

bool IsXmlBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == text.npos; }

constexpr int kReadBlock = 1 << 16;
constexpr std::size_t kTextBlock = 1 << 16;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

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
  if (text.empty()) {
    return {};
  }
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

// Builds the tree from expat's callbacks. External entities are never loaded and a reference to
// an entity nobody declared is an error, even when the document names an external DTD (expat
// would otherwise skip it silently).
class XmlTreeBuilder {
 public:
  XmlTreeBuilder() : parser_(XML_ParserCreate(nullptr)) {
    if (parser_ == nullptr) {
      throw std::bad_alloc();
    }
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &StartElement, &EndElement);
    XML_SetCharacterDataHandler(parser_, &CharacterData);
    XML_SetCdataSectionHandler(parser_, &StartCdata, &EndCdata);
    XML_SetSkippedEntityHandler(parser_, &SkippedEntity);
    XML_SetExternalEntityRefHandler(parser_, &ExternalEntity);
    XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
  }
  ~XmlTreeBuilder() { XML_ParserFree(parser_); }
  XmlTreeBuilder(const XmlTreeBuilder&) = delete;
  XmlTreeBuilder& operator=(const XmlTreeBuilder&) = delete;

  void Parse(const char* bytes, std::size_t size, bool last) {
    // Large inputs go in slices: expat takes an int length.
    do {
      int slice = static_cast<int>(std::min<std::size_t>(size, kReadBlock));
      size -= static_cast<std::size_t>(slice);
      Check(XML_Parse(parser_, bytes, slice, last && size == 0));
      bytes += slice;
    } while (size > 0);
  }

  void ParseFile(std::FILE* file, const std::string& fileName) {
    for (;;) {
      void* buffer = XML_GetBuffer(parser_, kReadBlock);
      if (buffer == nullptr) {
        throw std::bad_alloc();
      }
      std::size_t got = std::fread(buffer, 1, kReadBlock, file);
      if (std::ferror(file)) {
        throw std::system_error(errno, std::generic_category(), "cannot read " + fileName);
      }
      Check(XML_ParseBuffer(parser_, static_cast<int>(got), got == 0));
      if (got == 0) {
        return;
      }
    }
  }

  XmlDocument Finish() { return std::move(document_); }

 private:
  void Check(XML_Status status) {
    if (status == XML_STATUS_OK) {
      return;
    }
    std::string message = refusal_.empty() ? XML_ErrorString(XML_GetErrorCode(parser_)) : refusal_;
    throw XmlError(message, XML_GetCurrentLineNumber(parser_),
                   XML_GetCurrentColumnNumber(parser_) + 1);
  }

  XmlNode& Append(XmlNodeKind kind) {
    XmlNode& node = document_.nodes_.emplace_back();
    node.kind = kind;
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

  void FlushText() {
    if (!IsXmlBlank(text_)) {
      Append(XmlNodeKind::Text).value = Keep(text_);
    }
    text_.clear();
  }

  void Refuse(std::string why) {
    refusal_ = std::move(why);
    XML_StopParser(parser_, XML_FALSE);
  }

  static XmlTreeBuilder& Self(void* userData) { return *static_cast<XmlTreeBuilder*>(userData); }

  static void StartElement(void* userData, const XML_Char* name, const XML_Char** attributes) {
    XmlTreeBuilder& self = Self(userData);
    self.FlushText();
    XmlNode& element = self.Append(XmlNodeKind::Element);
    element.name = self.Keep(name);
    for (const XML_Char** attribute = attributes; *attribute != nullptr; attribute += 2) {
      element.attributes.emplace_back(attribute[0], attribute[1]);
    }
    self.open_.push_back({&element, nullptr});
  }

  static void EndElement(void* userData, const XML_Char*) {
    XmlTreeBuilder& self = Self(userData);
    self.FlushText();
    self.open_.pop_back();
  }

  static void CharacterData(void* userData, const XML_Char* text, int length) {
    XmlTreeBuilder& self = Self(userData);
    (self.inCdata_ ? self.cdata_ : self.text_).append(text, static_cast<std::size_t>(length));
  }

  static void StartCdata(void* userData) {
    XmlTreeBuilder& self = Self(userData);
    self.FlushText();
    self.inCdata_ = true;
  }

  static void EndCdata(void* userData) {
    XmlTreeBuilder& self = Self(userData);
    self.Append(XmlNodeKind::CData).value = self.Keep(self.cdata_);
    self.cdata_.clear();
    self.inCdata_ = false;
  }

  static void SkippedEntity(void* userData, const XML_Char* name, int isParameterEntity) {
    if (!isParameterEntity) {
      Self(userData).Refuse(std::string("undefined entity &") + name + ";");
    }
  }

  static int ExternalEntity(XML_Parser parser, const XML_Char*, const XML_Char*,
                            const XML_Char* systemId, const XML_Char*) {
    // Returning the error stops expat; the message says why.
    Self(XML_GetUserData(parser)).refusal_ =
        std::string("external entity not loaded: ") + (systemId ? systemId : "");
    return XML_STATUS_ERROR;
  }

  XML_Parser parser_;
  XmlDocument document_;
  struct OpenElement {
    XmlNode* element;
    XmlNode* lastChild;
  };
  std::vector<OpenElement> open_;
  std::string text_;
  std::string cdata_;
  bool inCdata_ = false;
  std::string refusal_;
};

XmlDocument ParseXml(std::string_view bytes) {
  XmlTreeBuilder builder;
  builder.Parse(bytes.data(), bytes.size(), true);
  return builder.Finish();
}

XmlDocument ParseXmlFile(const std::string& fileName) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fileName.c_str(), "rb"));
  if (!file) {
    throw std::system_error(errno, std::generic_category(), "cannot open " + fileName);
  }
  XmlTreeBuilder builder;
  builder.ParseFile(file.get(), fileName);
  return builder.Finish();
}
