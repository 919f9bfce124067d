#pragma once
#include <string_view>

namespace lentix {

// The platform's standard text-to-number conversion, under the regional formats in force
// (config/Regional.h): blanks around the text are ignored; the regional decimal separator (or
// "." where that is the separator) marks the fraction; a thousands separator, or a "." where it
// is not the decimal separator, makes the text invalid. Throws std::invalid_argument with the
// message "\"<text>\" is an invalid float" when the text is not a number.
double StrToFloat(std::string_view text);

}  // namespace lentix
