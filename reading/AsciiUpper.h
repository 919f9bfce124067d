#pragma once
#include <string>
#include <string_view>

// text with only the ASCII letters a..z turned to upper case; other bytes (UTF-8 too) unchanged.
std::string AsciiUpper(std::string_view text);
