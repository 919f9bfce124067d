#pragma once
#include <cstddef>
#include <string_view>

namespace lentix {

// Writes the cleaned form of a text piece to out, which has room for raw.size() bytes, and returns
// its length (never more than raw.size()): CR LF pairs at its start removed, every run of spaces
// made one space, then character references decoded one level deep (numeric ones of at most three
// bytes after "&#", named ones ended by ";", a space or the end of the text). UTF-8 in and out.
std::size_t CleanText(std::string_view raw, char* out);

}  // namespace lentix
