/*
 * Finds the feed address an HTML page advertises. FindFeedLink walks the parsed page's elements in
 * document order, so a <base> changes the resolution only of the <link> elements that come after
 * it. Each candidate link is checked by HasWord on its rel and IsFeedType on its type, and its
 * trimmed href is resolved by ResolveUrl through libcurl's URL API, which also turns away any
 * scheme but http and https. The first link that resolves is returned; one that fails to resolve
 * is passed over for the next.
 */
#include "server/article/FeedDiscovery.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "server/article/PageTree.h"
#include "server/text/TagDepth.h"

namespace lentix::server {
namespace {

// `rel` is a list of words separated by blanks and matched without regard to case, so `word` must
// be given in lower case. For "Alternate  stylesheet", the first piece runs from 0 to 9 and gives
// "alternate". The double blank yields an empty piece, which matches no word.
bool HasWord(std::string_view list, std::string_view word) {
  const std::string lower = AsciiLower(list);
  size_t at = 0;
  while (at < lower.size()) {
    // std::min turns npos into the size, so the last word ends at the string's end and `at = end +
    // 1` ends the loop.
    const size_t end = std::min(lower.find_first_of(" \t\n\r\f", at), lower.size());
    if (std::string_view(lower).substr(at, end - at) == word) {
      return true;
    }
    at = end + 1;
  }
  return false;
}

bool IsFeedType(std::string_view type) {
  // Parameters after ";" (such as "; charset=utf-8") are cut off before the comparison.
  const std::string lower = AsciiLower(type.substr(0, type.find(';')));
  return lower == "application/rss+xml" || lower == "application/atom+xml";
}

// Blanks around an attribute value are not part of the address.
std::string_view Trimmed(std::string_view text) {
  const size_t from = text.find_first_not_of(" \t\n\r\f");
  if (from == std::string_view::npos) {
    return {};
  }
  // find_last_not_of cannot give npos here, because `from` already found a non-blank.
  return text.substr(from, text.find_last_not_of(" \t\n\r\f") - from + 1);
}

}  // namespace

std::optional<std::string> ResolveUrl(std::string_view base, std::string_view reference) {
  // The deleter frees the handle on every return path.
  std::unique_ptr<CURLU, void (*)(CURLU*)> url(curl_url(), curl_url_cleanup);
  // A second CURLUPART_URL set on a handle that already holds a URL resolves the new value
  // relative to it. A base that is not absolute fails the first set.
  if (!url || curl_url_set(url.get(), CURLUPART_URL, std::string(base).c_str(), 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_URL, std::string(reference).c_str(), 0) != CURLUE_OK) {
    return std::nullopt;
  }
  char* scheme = nullptr;
  char* full = nullptr;
  std::optional<std::string> resolved;
  if (curl_url_get(url.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl_url_get(url.get(), CURLUPART_URL, &full, 0) == CURLUE_OK &&
      (std::string_view(scheme) == "http" || std::string_view(scheme) == "https")) {
    resolved = full;
  }
  // Both strings are freed whichever way the check went; a part that was not got is still null.
  curl_free(scheme);
  curl_free(full);
  return resolved;
}

std::optional<std::string> FindFeedLink(std::string_view html, std::string_view page_url) {
  // Checked before parsing, because PageTree requires its input's nesting to be bounded first.
  if (TagDepthBound(html, kMaxPageDepth) > kMaxPageDepth) {
    return std::nullopt;
  }
  const PageTree tree(html);
  std::string base(page_url);
  bool base_seen = false;
  for (const PageElement& e : tree.Elements()) {
    if (e.tag == GUMBO_TAG_BASE && !base_seen) {
      // Only the first <base> counts, as in a browser.
      base_seen = true;
      const std::string_view href = Trimmed(Attribute(e.node, "href"));
      // A <base> with a blank or unresolvable href keeps the page's address as the base, but it
      // still counts as the first one.
      if (auto resolved = href.empty() ? std::nullopt : ResolveUrl(page_url, href)) {
        base = std::move(*resolved);
      }
    } else if (e.tag == GUMBO_TAG_LINK && HasWord(Attribute(e.node, "rel"), "alternate") &&
               IsFeedType(Attribute(e.node, "type"))) {
      const std::string_view href = Trimmed(Attribute(e.node, "href"));
      if (auto feed = href.empty() ? std::nullopt : ResolveUrl(base, href)) {
        return feed;
      }
    }
  }
  return std::nullopt;
}

}  // namespace lentix::server
