#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "server/convert/Base64.h"
#include "server/convert/FeedReader.h"
#include "server/convert/XmlPrepare.h"
#include "server/text/HtmlText.h"
#include "text/Utf8.h"

namespace lentix::server {
namespace {

constexpr std::string_view kAtom10 = "http://www.w3.org/2005/Atom";
constexpr std::string_view kAtom03 = "http://purl.org/atom/ns#";
constexpr std::string_view kContent = "http://purl.org/rss/1.0/modules/content/";
constexpr std::string_view kDublinCore = "http://purl.org/dc/elements/1.1/";
constexpr std::string_view kMedia = "http://search.yahoo.com/mrss/";
constexpr std::string_view kItunes = "http://www.itunes.com/dtds/podcast-1.0.dtd";
constexpr std::string_view kXhtml = "http://www.w3.org/1999/xhtml";

// Publishers often use these prefixes without declaring them; the parser then keeps the prefix in
// the element's name, and we read it as the namespace everyone means by it.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kUsualPrefixes{{
    {"content", kContent},
    {"dc", kDublinCore},
    {"media", kMedia},
    {"itunes", kItunes},
    {"xhtml", kXhtml},
    {"atom", kAtom10},
}};

struct Name {
  std::string_view ns;
  std::string_view local;
  bool Is(std::string_view space, std::string_view name) const {
    return ns == space && local == name;
  }
};

std::string_view View(const xmlChar* text) {
  return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

Name NameOf(const xmlNode* node) {
  const std::string_view name = View(node->name);
  if (node->ns) {
    return {View(node->ns->href), name};
  }
  const size_t colon = name.find(':');
  if (colon != std::string_view::npos) {
    for (const auto& [prefix, ns] : kUsualPrefixes) {
      if (name.substr(0, colon) == prefix) {
        return {ns, name.substr(colon + 1)};
      }
    }
  }
  return {"", name};
}

bool IsRssNamespace(std::string_view ns) {
  return ns.empty() || ns == "http://purl.org/rss/1.0/" ||
         ns == "http://my.netscape.com/rdf/simple/0.9/" ||
         ns.starts_with("http://backend.userland.com/");
}

bool IsAtomNamespace(std::string_view ns) { return ns == kAtom10 || ns == kAtom03; }

std::string_view Attribute(const xmlNode* node, std::string_view name) {
  for (const xmlAttr* a = node->properties; a; a = a->next) {
    if (View(a->name) == name && a->children) {
      return View(a->children->content);
    }
  }
  return {};
}

// How an element's content becomes HTML source for the reader.
enum class Capture {
  Html,    // its text is HTML already (RSS, Atom type="html")
  Plain,   // its text is plain text (Atom type="text"): HTML-escaped, lines kept
  Markup,  // its child elements are the mark-up (Atom type="xhtml", xhtml:body)
  Base64,  // base64 (Atom mode="base64", or a media type that is neither text nor XML)
  Skip,    // not text (an image, say): nothing to show
  Sniff,   // no type said: HTML when it holds tags (publishers forget the type), else plain
};

Capture AtomCapture(const xmlNode* node) {
  const std::string_view type = Attribute(node, "type");
  const std::string_view mode = Attribute(node, "mode");
  if (mode == "base64") {
    return Capture::Base64;
  }
  if (type == "xhtml" || type == "application/xhtml+xml" || mode == "xml") {
    return Capture::Markup;
  }
  if (type == "html" || type == "text/html") {
    return Capture::Html;
  }
  if (type.empty()) {
    return Capture::Sniff;
  }
  if (type == "text" || type == "text/plain") {
    return Capture::Plain;
  }
  if (type.ends_with("/xml") || type.ends_with("+xml")) {
    return Capture::Markup;  // XML media types are written inline, not in base64
  }
  // Any other media type is base64 of that type; what it decodes to is shown when it is text.
  return Capture::Base64;
}

// A title without a type is text, as Atom says: titles rarely carry mark-up, "<" in them is
// meant.
Capture AtomTitleCapture(const xmlNode* node) {
  const Capture capture = AtomCapture(node);
  return capture == Capture::Sniff ? Capture::Plain : capture;
}

Capture MediaCapture(const xmlNode* node) {
  return Attribute(node, "type") == "html" ? Capture::Html : Capture::Plain;
}

void AppendMarkup(const xmlNode* node, bool text_is_html, std::string& out);

void AppendChildrenMarkup(const xmlNode* node, bool text_is_html, std::string& out) {
  for (const xmlNode* child = node->children; child; child = child->next) {
    AppendMarkup(child, text_is_html, out);
  }
}

// The node as HTML source: elements as tags (the parser caps their depth), text as it stands
// when it is HTML already, escaped when it is the text of mark-up.
void AppendMarkup(const xmlNode* node, bool text_is_html, std::string& out) {
  if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
    const std::string_view text = View(node->content);
    out += text_is_html ? std::string(text) : EscapeHtmlText(text);
  } else if (node->type == XML_ELEMENT_NODE) {
    const std::string_view local = NameOf(node).local;
    out += '<';
    out += local;
    for (const xmlAttr* a = node->properties; a; a = a->next) {
      out += ' ';
      out += View(a->name);
      out += "=\"";
      out += EscapeHtmlAttribute(a->children ? View(a->children->content) : "");
      out += '"';
    }
    out += '>';
    AppendChildrenMarkup(node, text_is_html, out);
    out += "</";
    out += local;
    out += '>';
  }
}

// Whether text holds an HTML tag ("<" or "</", a letter, then a ">") or reference ("&", a
// letter or "#", then a ";" after letters and digits).
bool LooksLikeHtml(std::string_view text) {
  auto alpha = [&](size_t at) {
    return at < text.size() && std::isalpha(static_cast<unsigned char>(text[at]));
  };
  for (size_t at = text.find_first_of("<&"); at != std::string_view::npos;
       at = text.find_first_of("<&", at + 1)) {
    if (text[at] == '<') {
      const size_t name = at + 1 + (text.substr(at + 1, 1) == "/");
      if (alpha(name) && text.find('>', name) != std::string_view::npos) {
        return true;
      }
      continue;
    }
    if (!alpha(at + 1) && text.substr(at + 1, 1) != "#") {
      continue;
    }
    size_t end = at + 2;
    while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end]))) {
      ++end;
    }
    if (end < text.size() && text[end] == ';') {
      return true;
    }
  }
  return false;
}

// Whether decoded bytes are text: UTF-8 without the control bytes no text holds.
bool IsText(std::string_view bytes) {
  return IsValidUtf8(bytes) && std::ranges::none_of(bytes, [](char c) {
           const auto byte = static_cast<unsigned char>(c);
           return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
         });
}

std::string ContentOf(const xmlNode* node, Capture capture) {
  std::string out;
  switch (capture) {
    case Capture::Html:
      AppendChildrenMarkup(node, true, out);
      break;
    case Capture::Plain:
      AppendChildrenMarkup(node, true, out);
      out = HtmlOfPlainText(out);
      break;
    case Capture::Markup:
      AppendChildrenMarkup(node, false, out);
      break;
    case Capture::Base64: {
      std::string encoded;
      AppendChildrenMarkup(node, true, encoded);
      out = DecodeBase64(encoded);
      const std::string_view type = Attribute(node, "type");
      if (type == "text/plain") {
        out = HtmlOfPlainText(out);
      } else if (!type.starts_with("text/")) {
        // Publishers label text "application/octet-stream" too: text is shown as text is
        // without a type; anything else (an image) has nothing to show.
        out = !IsText(out) ? std::string() : LooksLikeHtml(out) ? out : HtmlOfPlainText(out);
      }
      break;
    }
    case Capture::Sniff:
      AppendChildrenMarkup(node, true, out);
      if (!LooksLikeHtml(out)) {
        out = HtmlOfPlainText(out);
      }
      break;
    case Capture::Skip:
      break;
  }
  return out;
}

// A link written as an element's text: the text as it stands, without the blanks around it.
std::string LinkOf(const xmlNode* node) {
  std::string text;
  AppendChildrenMarkup(node, true, text);
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Every place an item's title or text can live, in the order of preference: the format's own
// element first, then the elements of the common namespaces that say the same.
struct Candidates {
  std::string title, dc_title, media_title, itunes_title;
  std::string description, dc_description, content, xhtml_body, media_description, itunes_summary,
      itunes_subtitle;
  std::string link;

  static void Keep(std::string& slot, std::string value) {
    if (IsBlank(slot)) {
      slot = std::move(value);
    }
  }

  MarkupItem Choose() && {
    MarkupItem item;
    for (std::string* t : {&title, &dc_title, &media_title, &itunes_title}) {
      Keep(item.title, *t);
    }
    for (std::string* d : {&description, &dc_description, &content, &xhtml_body, &media_description,
                           &itunes_summary, &itunes_subtitle}) {
      Keep(item.description, *d);
    }
    item.link = std::move(link);
    return item;
  }
};

void ReadMediaElement(const xmlNode* node, const Name& name, Candidates& c);

// Media RSS puts its title and description in the item, in media:group or in media:content.
void ReadMediaChildren(const xmlNode* node, Candidates& c) {
  for (const xmlNode* child = node->children; child; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) {
      continue;
    }
    const Name name = NameOf(child);
    if (name.ns == kMedia) {
      ReadMediaElement(child, name, c);
    }
  }
}

void ReadMediaElement(const xmlNode* node, const Name& name, Candidates& c) {
  if (name.local == "title") {
    Candidates::Keep(c.media_title, ContentOf(node, MediaCapture(node)));
  } else if (name.local == "description") {
    Candidates::Keep(c.media_description, ContentOf(node, MediaCapture(node)));
  } else if (name.local == "group" || name.local == "content") {
    ReadMediaChildren(node, c);
  }
}

// The elements every format shares; false when the child is none of them.
bool ReadCommonChild(const xmlNode* child, const Name& name, Candidates& c) {
  if (name.ns == kDublinCore && name.local == "title") {
    Candidates::Keep(c.dc_title, ContentOf(child, Capture::Html));
  } else if (name.ns == kDublinCore && name.local == "description") {
    Candidates::Keep(c.dc_description, ContentOf(child, Capture::Html));
  } else if (name.Is(kContent, "encoded")) {
    Candidates::Keep(c.content, ContentOf(child, Capture::Html));
  } else if (name.Is(kXhtml, "body")) {
    Candidates::Keep(c.xhtml_body, ContentOf(child, Capture::Markup));
  } else if (name.Is(kItunes, "title")) {
    Candidates::Keep(c.itunes_title, ContentOf(child, Capture::Plain));
  } else if (name.Is(kItunes, "summary")) {
    Candidates::Keep(c.itunes_summary, ContentOf(child, Capture::Plain));
  } else if (name.Is(kItunes, "subtitle")) {
    Candidates::Keep(c.itunes_subtitle, ContentOf(child, Capture::Plain));
  } else if (name.ns == kMedia) {
    ReadMediaElement(child, name, c);
  } else {
    return false;
  }
  return true;
}

MarkupItem ReadRssItem(const xmlNode* item) {
  Candidates c;
  for (const xmlNode* child = item->children; child; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) {
      continue;
    }
    const Name name = NameOf(child);
    if (ReadCommonChild(child, name, c) || !IsRssNamespace(name.ns)) {
      continue;
    }
    // A later element of the same name does not replace the first that says something.
    if (name.local == "title") {
      Candidates::Keep(c.title, ContentOf(child, Capture::Html));
    }
    if (name.local == "description") {
      Candidates::Keep(c.description, ContentOf(child, Capture::Html));
    }
    if (name.local == "link") {
      Candidates::Keep(c.link, LinkOf(child));
    }
  }
  return std::move(c).Choose();
}

MarkupItem ReadAtomEntry(const xmlNode* entry) {
  Candidates c;
  for (const xmlNode* child = entry->children; child; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) {
      continue;
    }
    const Name name = NameOf(child);
    if (ReadCommonChild(child, name, c) || !IsAtomNamespace(name.ns)) {
      continue;
    }
    if (name.local == "title") {
      Candidates::Keep(c.title, ContentOf(child, AtomTitleCapture(child)));
    }
    if (name.local == "summary") {
      Candidates::Keep(c.description, ContentOf(child, AtomCapture(child)));
    }
    if (name.local == "content" && Attribute(child, "src").empty()) {
      Candidates::Keep(c.content, ContentOf(child, AtomCapture(child)));
    }
    if (name.local == "link") {
      const std::string_view rel = Attribute(child, "rel");
      if (rel.empty() || rel == "alternate") {
        Candidates::Keep(c.link, std::string(Attribute(child, "href")));
      }
    }
  }
  return std::move(c).Choose();
}

// RSS items wherever the RSS flavour puts them (rss/channel/item, rdf:RDF/item), never inside
// another item; the first channel title.
void ReadRss(const xmlNode* node, MarkupFeed& feed) {
  for (const xmlNode* child = node->children; child; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) {
      continue;
    }
    const Name name = NameOf(child);
    if (!IsRssNamespace(name.ns)) {
      continue;
    }
    if (name.local == "item") {
      feed.items.push_back(ReadRssItem(child));
    } else if (name.local == "title" && NameOf(node).local == "channel" && feed.title.empty()) {
      feed.title = ContentOf(child, Capture::Html);
    } else {
      ReadRss(child, feed);
    }
  }
}

void ReadAtom(const xmlNode* root, MarkupFeed& feed) {
  for (const xmlNode* child = root->children; child; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) {
      continue;
    }
    const Name name = NameOf(child);
    if (!IsAtomNamespace(name.ns)) {
      continue;
    }
    if (name.local == "entry") {
      feed.items.push_back(ReadAtomEntry(child));
    }
    if (name.local == "title" && feed.title.empty()) {
      feed.title = ContentOf(child, AtomTitleCapture(child));
    }
  }
}

// Where item and entry start tags begin, outside CDATA sections and comments.
std::vector<size_t> ItemStarts(std::string_view text) {
  std::vector<size_t> starts;
  for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
    for (std::string_view close : {"]]>", "-->"}) {
      const std::string_view open = close == "]]>" ? "<![CDATA[" : "<!--";
      if (text.substr(at, open.size()) != open) {
        continue;
      }
      at = text.find(close, at);
      if (at == std::string_view::npos) {
        return starts;
      }
    }
    for (std::string_view name : {"<item", "<entry"}) {
      if (text.substr(at, name.size()) != name || at + name.size() >= text.size()) {
        continue;
      }
      const char after = text[at + name.size()];
      if (after == '>' || after == ' ' || after == '\t' || after == '\r' || after == '\n') {
        starts.push_back(at);
      }
    }
  }
  return starts;
}

// A root start tag longer than this is not copied once per item.
constexpr size_t kLongestRootTag = 4096;

// The start tag of the document's root element ("<rss ...>"), or empty.
std::string_view RootStartTag(std::string_view text) {
  size_t at = 0;
  while ((at = text.find('<', at)) != std::string_view::npos) {
    if (at + 1 < text.size() && std::isalpha(static_cast<unsigned char>(text[at + 1]))) {
      break;
    }
    at = text.find('>', at);  // a comment, DOCTYPE or processing instruction before the root
  }
  if (at == std::string_view::npos) {
    return {};
  }
  char quote = 0;
  for (size_t i = at + 1; i < text.size(); ++i) {
    if (quote) {
      if (text[i] == quote) {
        quote = 0;
      }
    } else if (text[i] == '"' || text[i] == '\'') {
      quote = text[i];
    } else if (text[i] == '>') {
      return text.substr(at, i - at + 1);
    }
  }
  return {};
}

// Publishers' documents may name external entities; nothing outside the document is ever read.
xmlParserInputPtr RefuseExternalEntity(const char*, const char*, xmlParserCtxtPtr) {
  return nullptr;
}

// Why the reading must stop, if it must: the guard is asked once per element, with its depth.
std::optional<std::string> GuardStop(const xmlNode* root, ConversionGuard& guard) {
  std::vector<std::pair<const xmlNode*, size_t>> pending{{root, 1}};
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    if (std::optional<std::string> stop = guard.Stop(depth)) {
      return stop;
    }
    for (const xmlNode* child = node->children; child; child = child->next) {
      if (child->type == XML_ELEMENT_NODE) {
        pending.emplace_back(child, depth + 1);
      }
    }
  }
  return std::nullopt;
}

// The parser's own depth limit (libxml2 without XML_PARSE_HUGE).
constexpr int kParserMaxDepth = 256;

Converted<MarkupFeed> ReadPreparedXml(const std::string& utf8, ConversionGuard& guard) {
  static const bool kLoaderSet = [] {
    xmlSetExternalEntityLoader(&RefuseExternalEntity);
    return true;
  }();
  (void)kLoaderSet;
  if (utf8.size() > INT_MAX) {
    return Refusal{"document too large"};
  }
  // Recovering: a fault costs what it encloses, not the document. Entities are substituted under
  // the parser's own amplification limits; its depth limit (256) stops deep nesting early.
  std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(xmlNewParserCtxt(),
                                                                       &xmlFreeParserCtxt);
  if (!context) {
    return Refusal{"out of memory"};
  }
  constexpr int kOptions = XML_PARSE_RECOVER | XML_PARSE_NONET | XML_PARSE_NOENT |
                           XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA |
                           XML_PARSE_COMPACT | XML_PARSE_IGNORE_ENC;
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
      xmlCtxtReadMemory(context.get(), utf8.data(), static_cast<int>(utf8.size()), nullptr, "UTF-8",
                        kOptions),
      &xmlFreeDoc);
  const xmlError* halted = xmlCtxtGetLastError(context.get());
  if (halted && halted->message &&
      std::string_view(halted->message).starts_with("Excessive depth")) {
    return Refusal{"nested deeper than " + std::to_string(kParserMaxDepth) + " levels"};
  }
  const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  if (!root) {
    const xmlError* cause = xmlCtxtGetLastError(context.get());
    Refusal malformed{std::string("malformed XML: ") +
                      (cause && cause->message ? cause->message : "no element\n")};
    if (malformed.cause.ends_with('\n')) {
      malformed.cause.pop_back();
    }
    return malformed;
  }
  if (std::optional<std::string> stop = GuardStop(root, guard)) {
    return Refusal{std::move(*stop)};
  }
  MarkupFeed feed;
  const Name name = NameOf(root);
  if (name.local == "feed" && IsAtomNamespace(name.ns)) {
    ReadAtom(root, feed);
  } else if (name.local == "rss" || name.local == "RDF" || name.local == "channel") {
    ReadRss(root, feed);
  } else {
    return Refusal{"the document is not RSS, RDF or Atom"};
  }
  return feed;
}

}  // namespace

Converted<MarkupFeed> ReadXmlFeed(std::string_view utf8, ConversionGuard& guard) {
  const std::string prepared = PrepareXml(utf8);
  Converted<MarkupFeed> feed = ReadPreparedXml(prepared, guard);
  const std::vector<size_t> starts = ItemStarts(prepared);
  if (feed && feed->items.size() >= starts.size()) {
    return feed;
  }
  // A fault the parser could not close in place swallowed items after it: each item is read
  // again on its own, under the document's root (its namespaces), so that the fault costs
  // only the item that holds it.
  const std::string_view root = RootStartTag(prepared);
  if (root.empty() || root.size() > kLongestRootTag) {
    return feed;
  }
  MarkupFeed items;
  for (size_t k = 0; k < starts.size(); ++k) {
    if (std::optional<std::string> stop = guard.Stop(0)) {
      return Refusal{std::move(*stop)};
    }
    const size_t end = k + 1 < starts.size() ? starts[k + 1] : prepared.size();
    std::string one(root);
    one.append(prepared, starts[k], end - starts[k]);
    if (Converted<MarkupFeed> read = ReadPreparedXml(one, guard)) {
      for (MarkupItem& item : read->items) {
        items.items.push_back(std::move(item));
      }
    }
  }
  if (feed && items.items.size() <= feed->items.size()) {
    return feed;
  }
  // Nothing recovered item by item: the parser's reason stands.
  if (!feed && items.items.empty()) {
    return feed;
  }
  if (feed) {
    items.title = std::move(feed->title);
  }
  return items;
}

}  // namespace lentix::server
