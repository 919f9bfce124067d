/*
 * Copies the text and appends a slash unless it already ends with one.
 */
#include "common/TrailingSlash.h"

namespace lentix {

std::string EnsureTrailingSlash(std::string_view text) {
  std::string result(text);
  if (result.empty() || result.back() != '/') {
    result += '/';
  }
  return result;
}

}  // namespace lentix
