/*
 * Builds the pieces of HTTP cache headers: a content hash formatted as a quoted strong entity tag,
 * a GMT date in the fixed English form, and a test of an If-None-Match list against one tag.
 */
#include "server/reply/CacheHeaders.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>

namespace lentix::server {

std::string BodyEtag(std::string_view body) {
  // FNV-1a, 64 bits: stable across builds and processes, unlike std::hash.
  uint64_t hash = 14695981039346656037ull;
  for (const char c : body) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  // Two quotes, sixteen hex digits and the terminator take 19 bytes, so 24 always holds the tag.
  char text[24];
  std::snprintf(text, sizeof text, "\"%016llx\"", static_cast<unsigned long long>(hash));
  return text;
}

std::string HttpDate(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  // Names come from tables rather than strftime, so the output never depends on the process
  // locale.
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char text[32];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[utc.tm_wday],
                utc.tm_mday, kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min,
                utc.tm_sec);
  return text;
}

bool IfNoneMatchHits(std::string_view if_none_match, std::string_view etag) {
  size_t start = 0;
  while (start <= if_none_match.size()) {
    // For `"a", W/"b"` and tag `"b"`, the first piece `"a"` misses, and the second, ` W/"b"`,
    // trimmed and stripped of W/, hits.
    size_t end = if_none_match.find(',', start);
    if (end == std::string_view::npos) {
      end = if_none_match.size();
    }
    std::string_view tag = if_none_match.substr(start, end - start);
    tag.remove_prefix(std::min(tag.find_first_not_of(" \t"), tag.size()));
    // When the piece is all blanks, find_last_not_of gives npos, npos + 1 wraps to 0, and the
    // whole piece is removed.
    tag.remove_suffix(tag.size() - std::min(tag.find_last_not_of(" \t") + 1, tag.size()));
    if (tag.starts_with("W/")) {
      tag.remove_prefix(2);
    }
    if (tag == "*" || tag == etag) {
      return true;
    }
    // Past the last comma, end is the size, so start becomes size + 1 and the loop ends; a
    // trailing comma yields one more, empty, piece.
    start = end + 1;
  }
  return false;
}

}  // namespace lentix::server
