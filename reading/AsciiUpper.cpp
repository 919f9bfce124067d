/*
 * Copies text and shifts only the bytes a..z up to A..Z.
 */
#include "reading/AsciiUpper.h"

std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return upper;
}
