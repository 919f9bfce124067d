#pragma once
#include <cstddef>
#include <string_view>

namespace lentix {

// Writes the cleaned form of a text piece to out, which has room for raw.size() bytes, and returns
// its length (never more than raw.size()): CR LF pairs at its start removed, every run of spaces
// made one space, then character references decoded one level deep (numeric ones of at most three
// bytes after "&#", named ones ended by ";", a space or the end of the text). UTF-8 in and out.
std::size_t CleanText(std::string_view raw, char* out);

// The character table code (0..255) a collected reference stands for, or -1 when it is none: the
// text from its "&" up to and with its ";", or without one when a space or the end of the text
// ended it. The one rule for what the reader takes as a reference.
int ReferenceCode(std::string_view reference);

}  // namespace lentix
