#include "xml/XmlReader.h"

#include <expat.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
#include <system_error>

namespace lentix {

namespace {

constexpr int kParseSlice = 1 << 16;
constexpr std::size_t kReadBlock = 1 << 18;
// Larger files are read in blocks of kReadBlock after their first kWholeFileLimit bytes.
constexpr std::size_t kWholeFileLimit = std::size_t{1} << 28;

bool IsXmlBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == text.npos; }

// The size of the open file, 0 when it cannot tell.
std::size_t FileSize(std::FILE* file) {
  struct stat status {};
  return fstat(fileno(file), &status) == 0 && status.st_size > 0
             ? static_cast<std::size_t>(status.st_size)
             : 0;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Turns expat's callbacks into nodes. External entities are never loaded and a reference to an
// entity nobody declared is an error, even when the document names an external DTD (expat would
// otherwise skip it silently).
class XmlNodeReader {
 public:
  explicit XmlNodeReader(XmlNodeHandler& handler)
      : parser_(XML_ParserCreate(nullptr)), handler_(handler) {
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
  ~XmlNodeReader() { XML_ParserFree(parser_); }
  XmlNodeReader(const XmlNodeReader&) = delete;
  XmlNodeReader& operator=(const XmlNodeReader&) = delete;

  void Parse(const char* bytes, std::size_t size) {
    // Large inputs go in slices: expat takes an int length.
    do {
      int slice = static_cast<int>(std::min<std::size_t>(size, kParseSlice));
      size -= static_cast<std::size_t>(slice);
      Check(XML_Parse(parser_, bytes, slice, size == 0));
      bytes += slice;
    } while (size > 0);
  }

  // The file goes to expat as one final buffer when it can: after every buffer but the last,
  // expat counts lines and columns through it again, which costs about as much as the handlers.
  void ParseFile(std::FILE* file, const std::string& fileName) {
    std::size_t wholeFile = std::min<std::size_t>(FileSize(file) + 1, kWholeFileLimit);
    for (std::size_t want = wholeFile;; want = kReadBlock) {
      void* buffer = XML_GetBuffer(parser_, static_cast<int>(want));
      if (buffer == nullptr) {
        throw std::bad_alloc();
      }
      std::size_t got = std::fread(buffer, 1, want, file);
      if (std::ferror(file)) {
        throw std::system_error(errno, std::generic_category(), "cannot read " + fileName);
      }
      bool last = got < want;
      Check(XML_ParseBuffer(parser_, static_cast<int>(got), last));
      if (last) {
        return;
      }
    }
  }

 private:
  void Check(XML_Status status) {
    if (status == XML_STATUS_OK) {
      return;
    }
    std::string message = refusal_.empty() ? XML_ErrorString(XML_GetErrorCode(parser_)) : refusal_;
    throw XmlError(message, XML_GetCurrentLineNumber(parser_),
                   XML_GetCurrentColumnNumber(parser_) + 1);
  }

  void FlushText() {
    if (!IsXmlBlank(text_)) {
      handler_.Value(XmlNodeKind::Text, text_);
    }
    text_.clear();
  }

  void Refuse(std::string why) {
    refusal_ = std::move(why);
    XML_StopParser(parser_, XML_FALSE);
  }

  static XmlNodeReader& Self(void* userData) { return *static_cast<XmlNodeReader*>(userData); }

  static void StartElement(void* userData, const XML_Char* name, const XML_Char** attributes) {
    XmlNodeReader& self = Self(userData);
    self.FlushText();
    self.handler_.StartElement(name, attributes);
  }

  static void EndElement(void* userData, const XML_Char*) {
    XmlNodeReader& self = Self(userData);
    self.FlushText();
    self.handler_.EndElement();
  }

  static void CharacterData(void* userData, const XML_Char* text, int length) {
    XmlNodeReader& self = Self(userData);
    (self.inCdata_ ? self.cdata_ : self.text_).append(text, static_cast<std::size_t>(length));
  }

  static void StartCdata(void* userData) {
    XmlNodeReader& self = Self(userData);
    self.FlushText();
    self.inCdata_ = true;
  }

  static void EndCdata(void* userData) {
    XmlNodeReader& self = Self(userData);
    self.handler_.Value(XmlNodeKind::CData, self.cdata_);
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
  XmlNodeHandler& handler_;
  std::string text_;
  std::string cdata_;
  bool inCdata_ = false;
  std::string refusal_;
};

}  // namespace

void ReadXml(std::string_view bytes, XmlNodeHandler& handler) {
  XmlNodeReader reader(handler);
  reader.Parse(bytes.data(), bytes.size());
}

void ReadXmlFile(const std::string& fileName, XmlNodeHandler& handler) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fileName.c_str(), "rb"));
  if (!file) {
    throw std::system_error(errno, std::generic_category(), "cannot open " + fileName);
  }
  XmlNodeReader reader(handler);
  reader.ParseFile(file.get(), fileName);
}

}  // namespace lentix
