#include "server/article/ClassHints.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "server/article/PageTree.h"

namespace lentix::server {
namespace {

// Words that name the article, matched inside a class or id word ("post-body", "entry_content").
constexpr std::array<std::string_view, 10> kArticleParts = {
    "article", "content", "entry", "story", "post", "body", "text", "main", "prose", "blog"};

// Words that name what surrounds an article, matched inside a class or id word.
constexpr std::array<std::string_view, 33> kAroundParts = {
    "comment",  "share",   "sharing",    "social",     "related",  "newsletter", "cookie",
    "consent",  "promo",   "advert",     "sidebar",    "footer",   "breadcrumb", "subscribe",
    "popup",    "modal",   "banner",     "sponsor",    "widget",   "recommend",  "signup",
    "masthead", "toolbar", "pagination", "disclaimer", "skip",     "outbrain",   "taboola",
    "gdpr",     "caption", "credit",     "copyright",  "timestamp"};

// Words that do so only as whole words: inside longer words they mean something else
// ("ad" in "header", "nav" in "canvas", "menu" in "menuitem" still counts by itself).
constexpr std::array<std::string_view, 25> kAroundWords = {
    "ad",        "ads",     "nav",    "navbar", "menu", "tags",     "tag",   "byline", "meta",
    "more",      "print",   "author", "login",  "rail", "trending", "most",  "date",   "dateline",
    "published", "updated", "time",   "next",   "prev", "previous", "follow"};

template <typename Words>
bool AnyInside(std::string_view word, const Words& parts) {
  return std::any_of(parts.begin(), parts.end(),
                     [&](std::string_view p) { return word.find(p) != std::string_view::npos; });
}

template <typename Words>
bool AnyEqual(std::string_view word, const Words& words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

struct Hints {
  bool article = false;
  bool around = false;
};

// The class and id cut into words at anything not a letter or digit, each word weighed.
Hints ReadHints(const GumboNode* element) {
  Hints hints;
  for (const char* name : {"class", "id"}) {
    const std::string value = AsciiLower(Attribute(element, name));
    size_t at = 0;
    while (at < value.size()) {
      while (at < value.size() && !std::isalnum(static_cast<unsigned char>(value[at]))) {
        ++at;
      }
      size_t end = at;
      while (end < value.size() && std::isalnum(static_cast<unsigned char>(value[end]))) {
        ++end;
      }
      const std::string_view word = std::string_view(value).substr(at, end - at);
      if (!word.empty()) {
        hints.article = hints.article || AnyInside(word, kArticleParts);
        hints.around =
            hints.around || AnyInside(word, kAroundParts) || AnyEqual(word, kAroundWords);
      }
      at = end;
    }
  }
  return hints;
}

bool HasAroundRole(const GumboNode* element) {
  const std::string role = AsciiLower(Attribute(element, "role"));
  return role == "navigation" || role == "complementary" || role == "banner" ||
         role == "contentinfo" || role == "menu" || role == "menubar" || role == "dialog" ||
         role == "alertdialog" || role == "toolbar" || role == "search";
}

}  // namespace

int HintWeight(const GumboNode* element) {
  const Hints hints = ReadHints(element);
  return (hints.article ? 25 : 0) - (hints.around ? 25 : 0);
}

bool IsAroundArticle(const GumboNode* element) {
  if (HasAroundRole(element)) {
    return true;
  }
  const Hints hints = ReadHints(element);
  return hints.around && !hints.article;
}

}  // namespace lentix::server
