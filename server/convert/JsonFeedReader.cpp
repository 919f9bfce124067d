/*
 * Reads a JSON Feed into a MarkupFeed, asking the ConversionGuard at every parse event and
 * refusing as soon as it names a reason. The document must be an object whose "version" starts
 * with the JSON Feed prefix. Each object in "items" yields one item: its escaped title, its "url",
 * and the first non-empty of "content_html", "content_text" and "summary" as its description.
 */
#include <nlohmann/json.hpp>

#include "server/convert/FeedReader.h"
#include "server/text/HtmlText.h"

namespace lentix::server {
namespace {

// A missing key and a non-string value both read as empty, so neither can be told from "".
std::string StringField(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

Converted<MarkupFeed> ReadJsonFeed(std::string_view utf8, ConversionGuard& guard) {
  std::optional<std::string> stopped;
  const auto check = [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
    stopped = guard.Stop(static_cast<size_t>(depth));  // stays set once set
    return !stopped;                                   // what is dropped is never built
  };
  // With exceptions off, a syntax error yields a discarded value rather than throwing.
  const nlohmann::json doc = nlohmann::json::parse(utf8, check, false);
  // The guard's reason wins over "malformed", since a stopped parse is also discarded.
  if (stopped) {
    return Refusal{std::move(*stopped)};
  }
  if (doc.is_discarded() || !doc.is_object()) {
    return Refusal{"malformed JSON"};
  }
  if (!StringField(doc, "version").starts_with("https://jsonfeed.org/version/")) {
    return Refusal{"JSON document is not a JSON Feed"};
  }
  MarkupFeed feed;
  feed.title = StringField(doc, "title");
  auto items = doc.find("items");
  // A feed without an "items" array is still a feed: its title and no items.
  if (items == doc.end() || !items->is_array()) {
    return feed;
  }
  for (const auto& entry : *items) {
    if (!entry.is_object()) {
      continue;
    }
    MarkupItem item;
    // JSON Feed titles and text fields are plain text; the reader reads HTML.
    item.title = EscapeHtmlText(StringField(entry, "title"));
    // Already HTML, so kept as it stands.
    item.description = StringField(entry, "content_html");
    if (item.description.empty()) {
      item.description = HtmlOfPlainText(StringField(entry, "content_text"));
    }
    if (item.description.empty()) {
      item.description = HtmlOfPlainText(StringField(entry, "summary"));
    }
    item.link = StringField(entry, "url");
    feed.items.push_back(std::move(item));
  }
  return feed;
}

}  // namespace lentix::server
