#pragma once
#include <string>
#include <string_view>

// The cleaned form of a text piece: CR LF pairs at its start removed, every run of spaces made one
// space, then character references decoded one level deep (numeric ones of at most three bytes
// after "&#", named ones ended by ";", a space or the end of the text). UTF-8 in and out.
std::string CleanText(std::string_view raw);
