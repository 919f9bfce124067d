#pragma once
#include <array>

namespace lentix {

// The character a numeric character reference's code (0..255) stands for, as a Unicode code
// point: 0..31 and 160 give a space, 128..159 the Windows-1252 character of that byte, the rest
// the Latin-1 character of that code.
extern const std::array<char32_t, 256> CharTable;

}  // namespace lentix
