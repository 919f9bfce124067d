#include <expat.h>

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "server/convert/FeedReader.h"
#include "server/text/HtmlText.h"

namespace lentix::server {
namespace {

constexpr std::string_view kAtom10 = "http://www.w3.org/2005/Atom";
constexpr std::string_view kAtom03 = "http://purl.org/atom/ns#";
constexpr std::string_view kContent = "http://purl.org/rss/1.0/modules/content/";

enum class Format { kRss, kAtom };

// How a captured element's content becomes HTML source for the reader.
enum class Capture {
  kHtml,    // its text is HTML already (RSS, Atom type="html")
  kPlain,   // its text is plain text (Atom type="text"): HTML-escaped
  kMarkup,  // its child elements are the mark-up (Atom type="xhtml"): serialized
};

enum class Field { kNone, kTitle, kDescription, kContent, kLink, kChannelTitle };

struct Name {
  std::string ns;
  std::string local;
};

bool IsRssNamespace(std::string_view ns) {
  return ns.empty() || ns == "http://purl.org/rss/1.0/" ||
         ns == "http://my.netscape.com/rdf/simple/0.9/" ||
         ns.starts_with("http://backend.userland.com/");
}

bool IsAtomNamespace(std::string_view ns) { return ns == kAtom10 || ns == kAtom03; }

const char* Attribute(const XML_Char** atts, std::string_view name) {
  for (size_t i = 0; atts[i] != nullptr; i += 2) {
    if (name == atts[i]) return atts[i + 1];
  }
  return nullptr;
}

Capture AtomCapture(const XML_Char** atts) {
  const std::string type = Attribute(atts, "type") ? Attribute(atts, "type") : "text";
  const std::string mode = Attribute(atts, "mode") ? Attribute(atts, "mode") : "";
  if (type == "xhtml" || type == "application/xhtml+xml" || mode == "xml") {
    return Capture::kMarkup;
  }
  if (type == "html" || type == "text/html") return Capture::kHtml;
  return Capture::kPlain;
}

class Reader {
 public:
  explicit Reader(ConversionGuard& guard) : guard_(guard) {}

  std::optional<Feed> Run(std::string_view text, std::string* error) {
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"),
                                                                        &XML_ParserFree);
    parser_ = parser.get();
    XML_SetUserData(parser.get(), this);
    XML_SetElementHandler(parser.get(), &Reader::OnStart, &Reader::OnEnd);
    XML_SetCharacterDataHandler(parser.get(), &Reader::OnText);
    if (XML_Parse(parser.get(), text.data(), static_cast<int>(text.size()), XML_TRUE) !=
        XML_STATUS_OK) {
      if (stopped_) {
        *error = *stopped_;
        return std::nullopt;
      }
      *error = std::string("malformed XML: ") + XML_ErrorString(XML_GetErrorCode(parser.get())) +
               " at line " + std::to_string(XML_GetCurrentLineNumber(parser.get()));
      return std::nullopt;
    }
    if (!format_) {
      *error = "the document is not RSS, RDF or Atom";
      return std::nullopt;
    }
    return std::move(feed_);
  }

 private:
  static void OnStart(void* self, const XML_Char* name, const XML_Char** atts) {
    static_cast<Reader*>(self)->Start(name, atts);
  }
  static void OnEnd(void* self, const XML_Char* name) { static_cast<Reader*>(self)->End(name); }
  static void OnText(void* self, const XML_Char* text, int len) {
    static_cast<Reader*>(self)->Text(std::string_view(text, static_cast<size_t>(len)));
  }

  // Namespaces are resolved here rather than by expat, which refuses a document that uses a
  // prefix it never declared — common in feeds, and harmless for us.
  Name Resolve(std::string_view qname) {
    const size_t colon = qname.find(':');
    const std::string prefix(colon == std::string_view::npos ? "" : qname.substr(0, colon));
    Name name{"", std::string(colon == std::string_view::npos ? qname : qname.substr(colon + 1))};
    for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope) {
      auto it = scope->find(prefix);
      if (it != scope->end()) {
        name.ns = it->second;
        break;
      }
    }
    return name;
  }

  void PushScope(const XML_Char** atts) {
    std::map<std::string, std::string> scope;
    for (size_t i = 0; atts[i] != nullptr; i += 2) {
      const std::string_view key = atts[i];
      if (key == "xmlns") scope[""] = atts[i + 1];
      if (key.starts_with("xmlns:")) scope[std::string(key.substr(6))] = atts[i + 1];
    }
    scopes_.push_back(std::move(scope));
  }

  void Start(const XML_Char* qname, const XML_Char** atts) {
    if ((stopped_ = guard_.Stop(path_.size()))) {
      XML_StopParser(parser_, XML_FALSE);
      return;
    }
    PushScope(atts);
    const Name name = Resolve(qname);
    const size_t depth = path_.size();
    path_.push_back(name);
    if (field_ != Field::kNone) {
      if (capture_ == Capture::kMarkup || capture_ == Capture::kHtml) AppendStartTag(name, atts);
      return;
    }
    if (depth == 0) {
      if (name.local == "rss" || name.local == "RDF" || name.local == "channel") {
        format_ = Format::kRss;
      } else if (name.local == "feed" && IsAtomNamespace(name.ns)) {
        format_ = Format::kAtom;
      }
      return;
    }
    if (!format_) return;
    if (!item_depth_) {
      StartOutsideItem(name, atts, depth);
    } else if (depth == *item_depth_ + 1) {
      StartItemChild(name, atts);
    }
  }

  void StartOutsideItem(const Name& name, const XML_Char** atts, size_t depth) {
    if (*format_ == Format::kRss && name.local == "item" && IsRssNamespace(name.ns)) {
      item_depth_ = depth;
      feed_.items.emplace_back();
    } else if (*format_ == Format::kAtom && name.local == "entry" && IsAtomNamespace(name.ns)) {
      item_depth_ = depth;
      feed_.items.emplace_back();
    } else if (name.local == "title" && feed_.title.empty() && !seen_channel_title_) {
      const Name& parent = path_[depth - 1];
      const bool rss_channel =
          *format_ == Format::kRss && parent.local == "channel" && IsRssNamespace(name.ns);
      const bool atom_feed = *format_ == Format::kAtom && depth == 1 && IsAtomNamespace(name.ns);
      if (rss_channel || atom_feed) {
        seen_channel_title_ = true;
        Begin(Field::kChannelTitle, *format_ == Format::kAtom ? AtomCapture(atts) : Capture::kHtml);
      }
    }
  }

  void StartItemChild(const Name& name, const XML_Char** atts) {
    if (*format_ == Format::kRss) {
      if (name.ns == kContent && name.local == "encoded") {
        Begin(Field::kContent, Capture::kHtml);
      } else if (IsRssNamespace(name.ns)) {
        static const std::map<std::string, Field> kFields{
            {"title", Field::kTitle}, {"description", Field::kDescription}, {"link", Field::kLink}};
        auto it = kFields.find(name.local);
        if (it != kFields.end()) Begin(it->second, Capture::kHtml);
      }
      return;
    }
    if (!IsAtomNamespace(name.ns)) return;
    if (name.local == "title") {
      Begin(Field::kTitle, AtomCapture(atts));
    } else if (name.local == "summary") {
      Begin(Field::kDescription, AtomCapture(atts));
    } else if (name.local == "content") {
      Begin(Field::kContent, AtomCapture(atts));
    } else if (name.local == "link") {
      const char* rel = Attribute(atts, "rel");
      const char* href = Attribute(atts, "href");
      FeedItem& item = feed_.items.back();
      if (href && (!rel || std::string_view(rel) == "alternate") && item.link.empty()) {
        item.link = href;
      }
    }
  }

  void Begin(Field field, Capture capture) {
    field_ = field;
    capture_ = capture;
    field_depth_ = path_.size();
    buffer_.clear();
  }

  void AppendStartTag(const Name& name, const XML_Char** atts) {
    buffer_ += '<' + name.local;
    for (size_t i = 0; atts[i] != nullptr; i += 2) {
      if (std::string_view(atts[i]).starts_with("xmlns")) continue;
      buffer_ += ' ' + std::string(atts[i]) + "=\"" + EscapeHtmlAttribute(atts[i + 1]) + '"';
    }
    buffer_ += '>';
  }

  void End(const XML_Char*) {
    const size_t depth = path_.size();
    const Name name = std::move(path_.back());
    path_.pop_back();
    scopes_.pop_back();
    if (field_ != Field::kNone) {
      if (depth == field_depth_) {
        Store();
      } else if (capture_ == Capture::kMarkup || capture_ == Capture::kHtml) {
        buffer_ += "</" + name.local + '>';
      }
      return;
    }
    if (item_depth_ && depth - 1 == *item_depth_) item_depth_.reset();
  }

  void Text(std::string_view text) {
    if (field_ == Field::kNone) return;
    if (capture_ == Capture::kHtml || field_ == Field::kChannelTitle) {
      buffer_.append(text);
    } else {
      buffer_ += EscapeHtmlText(text);
    }
  }

  void Store() {
    const Field field = field_;
    field_ = Field::kNone;
    if (field == Field::kChannelTitle) {
      feed_.title = std::move(buffer_);
      return;
    }
    FeedItem& item = feed_.items.back();
    switch (field) {
      case Field::kTitle:
        item.title = std::move(buffer_);
        break;
      case Field::kDescription:
        item.description = std::move(buffer_);
        break;
      case Field::kContent:
        // A summary or description, when there is one, is what the publisher meant to be read.
        if (IsBlank(item.description)) item.description = std::move(buffer_);
        break;
      case Field::kLink:
        item.link = std::move(buffer_);
        break;
      default:
        break;
    }
  }

  Feed feed_;
  ConversionGuard& guard_;
  XML_Parser parser_ = nullptr;
  std::optional<std::string> stopped_;  // why the guard stopped the parse
  std::optional<Format> format_;
  std::vector<Name> path_;
  std::vector<std::map<std::string, std::string>> scopes_;
  std::optional<size_t> item_depth_;
  bool seen_channel_title_ = false;
  Field field_ = Field::kNone;
  Capture capture_ = Capture::kHtml;
  size_t field_depth_ = 0;
  std::string buffer_;
};

}  // namespace

std::optional<Feed> ReadXmlFeed(std::string_view utf8, std::string* error, ConversionGuard& guard) {
  return Reader(guard).Run(utf8, error);
}

}  // namespace lentix::server
