/*
 * Copies strings into the arena. Empty input gives an empty view without allocating, and each view
 * lives until Release.
 */
#include "reading/TextArena.h"

#include <algorithm>
#include <cstring>

std::string_view TextArena::Copy(std::string_view text) {
  if (text.empty()) {
    return {};
  }
  char* copy = Allocate(text.size());
  std::memcpy(copy, text.data(), text.size());
  return {copy, text.size()};
}

std::string_view TextArena::CopyUpper(std::string_view text) {
  if (text.empty()) {
    return {};
  }
  char* copy = Allocate(text.size());
  // Only a..z change; other bytes, UTF-8 included, are copied as they are.
  std::transform(text.begin(), text.end(), copy, [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return {copy, text.size()};
}
