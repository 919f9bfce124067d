/*
 * Encodes code points as UTF-8 and reads UTF-8 back. One private check, SequenceLength, decides
 * which bytes form a well-formed sequence, and both IsValidUtf8 and NextCodePoint walk the text
 * with it, so they agree on what is malformed.
 */
#include "text/Utf8.h"

namespace lentix {

std::size_t EncodeUtf8(char32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

void AppendUtf8(std::string& out, char32_t code) {
  char bytes[4];
  out.append(bytes, EncodeUtf8(code, bytes));
}

namespace {

// Length of the well-formed UTF-8 sequence at text[i], 0 when there is none.
size_t SequenceLength(std::string_view text, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b = byte(i);
  if (b < 0x80) {
    return 1;
  }
  size_t n;
  unsigned char lo = 0x80, hi = 0xBF;
  // C0 and C1 could only start overlong two-byte forms, so they start nothing.
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    // E0 followed by a byte below A0 would be overlong, and ED followed by a byte above 9F would
    // encode a surrogate.
    if (b == 0xE0) {
      lo = 0xA0;
    }
    if (b == 0xED) {
      hi = 0x9F;
    }
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    // F0 below 90 would be overlong, and F4 above 8F would pass U+10FFFF.
    if (b == 0xF0) {
      lo = 0x90;
    }
    if (b == 0xF4) {
      hi = 0x8F;
    }
  } else {
    return 0;
  }
  if (i + n > text.size()) {
    return 0;
  }
  if (byte(i + 1) < lo || byte(i + 1) > hi) {
    return 0;
  }
  for (size_t k = 2; k < n; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) {
      return 0;
    }
  }
  return n;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t n = SequenceLength(text, i);
    if (n == 0) {
      return false;
    }
    i += n;
  }
  return true;
}

char32_t NextCodePoint(std::string_view text, size_t& i) {
  const size_t n = SequenceLength(text, i);
  if (n == 0) {
    ++i;
    return 0xFFFD;
  }
  char32_t code = static_cast<unsigned char>(text[i]);
  if (n > 1) {
    // Keeps only the payload bits of the lead byte. Example: "é" is C3 A9, so n is 2 and the mask
    // is 0x1F; C3 & 0x1F gives 3, and (3 << 6) | 0x29 gives 0xE9.
    code &= 0x7F >> n;
  }
  for (size_t k = 1; k < n; ++k) {
    code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  }
  i += n;
  return code;
}

std::string_view Utf8Prefix(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) {
    return text;
  }
  size_t end = maxBytes;
  // text[maxBytes] exists because the text is longer, and it is the first byte left out. Stepping
  // back over continuation bytes drops the whole sequence it belongs to. Example: for C3 A9 with
  // maxBytes 1, end falls to 0.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
    --end;
  }
  return text.substr(0, end);
}

}  // namespace lentix
