#include "text/TextCleaning.h"

#include <cstring>

#include "text/CharTable.h"
#include "text/EntityTable.h"
#include "text/Utf8.h"

namespace lentix {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// The code the digits of a numeric reference stand for ("233", "xE9"), or -1 when they are more
// than three bytes or not a number. Only codes the table holds (0..255) are returned.
int NumericCode(std::string_view digits) {
  if (digits.empty() || digits.size() > 3) {
    return -1;
  }
  int base = 10;
  if (digits[0] == 'x' || digits[0] == 'X') {
    base = 16;
    digits.remove_prefix(1);
    if (digits.empty()) {
      return -1;
    }
  }
  int code = 0;
  for (char c : digits) {
    int digit = HexDigit(c);
    if (digit < 0 || digit >= base) {
      return -1;
    }
    code = code * base + digit;
  }
  return code <= 255 ? code : -1;
}

constexpr std::size_t kLongestEntityName = 8;  // "&curren;"

}  // namespace

int ReferenceCode(std::string_view reference) {
  const bool closed = reference.back() == ';';
  if (reference.size() > 2 && reference[1] == '#') {
    return NumericCode(reference.substr(2, reference.size() - 2 - (closed ? 1 : 0)));
  }
  if (reference.size() + (closed ? 0 : 1) > kLongestEntityName) {
    return -1;
  }
  char name[kLongestEntityName];
  std::memcpy(name, reference.data(), reference.size());
  std::size_t length = reference.size();
  if (!closed) {
    name[length++] = ';';
  }
  return FindEntityCode(std::string_view(name, length));
}

namespace {

// Replaces the reference in [start, end) by its character when it has one; returns the new end.
// The character is never longer than the reference it replaces.
char* DecodeReference(char* start, char* end) {
  int code = ReferenceCode(std::string_view(start, end - start));
  return code < 0 ? end : start + EncodeUtf8(CharTable[code], start);
}

}  // namespace

std::size_t CleanText(std::string_view raw, char* out) {
  while (raw.starts_with("\r\n")) {
    raw.remove_prefix(2);
  }
  char* o = out;
  char* reference = nullptr;  // the "&" of the reference being collected
  bool afterSpace = false;
  const char* end = raw.data() + raw.size();
  for (const char* in = raw.data(); in != end; ++in) {
    const char c = *in;
    if (c == ' ') {
      if (afterSpace) {
        continue;
      }
      afterSpace = true;
      if (reference != nullptr) {
        o = DecodeReference(reference, o);
        reference = nullptr;
      }
      *o++ = ' ';
      continue;
    }
    afterSpace = false;
    if (c == '&') {
      reference = o;
    }
    *o++ = c;
    if (reference != nullptr && (c == ';' || in + 1 == end)) {
      o = DecodeReference(reference, o);
      reference = nullptr;
    }
  }
  return o - out;
}

}  // namespace lentix
