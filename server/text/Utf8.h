#pragma once
#include <string>
#include <string_view>

namespace lentix::server {

void AppendUtf8(std::string& out, char32_t code);
bool IsValidUtf8(std::string_view text);
// The code point at text[i], moving i past it; a byte that starts no valid sequence reads as
// U+FFFD and moves i by one.
char32_t NextCodePoint(std::string_view text, size_t& i);
// The longest prefix of text of at most max_bytes that does not cut a UTF-8 sequence.
std::string_view Utf8Prefix(std::string_view text, size_t max_bytes);

}  // namespace lentix::server
