#include "text/CharTable.h"

namespace lentix {

namespace {

// Windows-1252 bytes 0x80..0x9F; the five bytes it leaves undefined keep their C1 code point.
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr std::array<char32_t, 256> BuildCharTable() {
  std::array<char32_t, 256> table{};
  for (char32_t code = 0; code < 256; ++code) {
    if (code < 32 || code == 160) {
      table[code] = U' ';
    } else if (code >= 128 && code < 160) {
      table[code] = kWindows1252High[code - 128];
    } else {
      table[code] = code;
    }
  }
  return table;
}

}  // namespace

const std::array<char32_t, 256> CharTable = BuildCharTable();

}  // namespace lentix
