/*
 * Decodes base64 one character at a time and accepts both the standard and the URL-safe alphabets:
 * '+' and '-' both give 62, and '/' and '_' both give 63.
 */
#include "server/convert/Base64.h"

namespace lentix::server {
namespace {

int SextetOf(char c) {
  if (c >= 'A' && c <= 'Z') {
    return c - 'A';
  }
  if (c >= 'a' && c <= 'z') {
    return c - 'a' + 26;
  }
  if (c >= '0' && c <= '9') {
    return c - '0' + 52;
  }
  if (c == '+' || c == '-') {
    return 62;
  }
  if (c == '/' || c == '_') {
    return 63;
  }
  return -1;
}

}  // namespace

std::string DecodeBase64(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  unsigned bits = 0;
  int count = 0;
  for (char c : text) {
    if (c == '=') {
      break;
    }
    const int sextet = SextetOf(c);
    if (sextet < 0) {
      continue;
    }
    // Bits accumulate, and whenever 8 or more are held, the top 8 are written out. Example: "TWE"
    // gives 18 bits, which make 2 bytes; the 2 bits left over are dropped.
    bits = (bits << 6) | static_cast<unsigned>(sextet);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return out;
}

}  // namespace lentix::server
