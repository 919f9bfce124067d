/*
 * Estimates nesting depth by scanning each '<' in turn, keeping a stack of open element names that
 * are views into `html`. A letter-led name after "<" pushes unless the element is void, a
 * letter-led name after "</" pops back through its innermost match, and anything else is skipped.
 */
#include "server/text/TagDepth.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace lentix::server {
namespace {

bool SameTagName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool IsVoidElement(std::string_view name) {
  static constexpr std::string_view kVoid[] = {"area",  "base",   "br",    "col",  "embed",
                                               "hr",    "img",    "input", "link", "meta",
                                               "param", "source", "track", "wbr"};
  return std::any_of(std::begin(kVoid), std::end(kVoid),
                     [&](std::string_view v) { return SameTagName(v, name); });
}

// The tag name starting at `at`, up to what ends a name.
std::string_view TagNameAt(std::string_view html, size_t at) {
  // A name runs to the first blank, '/' or '>'; with none, npos is clamped to the size and the
  // rest of the input is the name.
  const size_t end = std::min(html.find_first_of(" \t\r\n/>", at), html.size());
  return html.substr(at, end - at);
}

}  // namespace

size_t TagDepthBound(std::string_view html, size_t limit) {
  std::vector<std::string_view> open;
  size_t deepest = 0;
  for (size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at + 1)) {
    const bool end_tag = at + 1 < html.size() && html[at + 1] == '/';
    const size_t name_at = at + (end_tag ? 2 : 1);
    // Skips "<!--", "< ", "</>" and a '<' at the very end, none of which starts a name.
    if (name_at >= html.size() || !std::isalpha(static_cast<unsigned char>(html[name_at]))) {
      continue;
    }
    const std::string_view name = TagNameAt(html, name_at);
    if (end_tag) {
      const auto innermost = std::find_if(open.rbegin(), open.rend(),
                                          [&](std::string_view o) { return SameTagName(o, name); });
      if (innermost != open.rend()) {
        // base() of a reverse iterator points one past its element, so prev gives the match
        // itself: open div, p, b and "</p>" leaves only div.
        open.erase(std::prev(innermost.base()), open.end());
      }
    } else if (!IsVoidElement(name)) {
      open.push_back(name);
      deepest = std::max(deepest, open.size());
      // So the result is at most limit + 1, and it exceeds `limit` just when the estimated depth
      // does.
      if (deepest > limit) {
        break;
      }
    }
  }
  return deepest;
}

}  // namespace lentix::server
