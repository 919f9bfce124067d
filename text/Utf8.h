#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace lentix {

// Writes the UTF-8 form of code point c to out (room for 4 bytes; the reader's table characters
// take at most 3); returns the bytes written.
std::size_t EncodeUtf8(char32_t c, char* out);
void AppendUtf8(std::string& out, char32_t code);
bool IsValidUtf8(std::string_view text);
// The code point at text[i], moving i past it; a byte that starts no valid sequence reads as
// U+FFFD and moves i by one.
char32_t NextCodePoint(std::string_view text, size_t& i);
// The longest prefix of text of at most maxBytes that does not cut a UTF-8 sequence.
std::string_view Utf8Prefix(std::string_view text, size_t maxBytes);

}  // namespace lentix
