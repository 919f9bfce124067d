#pragma once
#include <array>
#include <cstddef>

namespace lentix {

// The character a numeric character reference's code (0..255) stands for, as a Unicode code
// point: 0..31 and 160 give a space, 128..159 the Windows-1252 character of that byte, the rest
// the Latin-1 character of that code.
extern const std::array<char32_t, 256> CharTable;

// Writes the UTF-8 form of code point c to out (room for 4 bytes; the table's characters take at
// most 3); returns the bytes written.
std::size_t EncodeUtf8(char32_t c, char* out);

}  // namespace lentix
