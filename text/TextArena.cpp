/*
 * Copies text into the arena and upper-cases ASCII letters, allocating only when there is
 * something to copy or change.
 */
#include "text/TextArena.h"

#include <algorithm>
#include <cstring>

namespace lentix {

std::string_view TextArena::Copy(std::string_view text) {
  if (text.empty()) {
    return {};
  }
  char* copy = Allocate(text.size());
  std::memcpy(copy, text.data(), text.size());
  return {copy, text.size()};
}

std::string_view TextArena::Upper(std::string_view text) {
  auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
  auto first = std::find_if(text.begin(), text.end(), lower);
  // With no lowercase ASCII letter the caller's own view comes back, so it lives only as long as
  // that text.
  if (first == text.end()) {
    return text;
  }
  char* copy = Allocate(text.size());
  std::transform(text.begin(), text.end(), copy,
                 [&](char c) { return lower(c) ? static_cast<char>(c - 'a' + 'A') : c; });
  return {copy, text.size()};
}

}  // namespace lentix
