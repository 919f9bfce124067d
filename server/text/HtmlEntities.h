#pragma once
#include <optional>
#include <string_view>

namespace lentix::server {

// The code point of an HTML 4 named character reference ("nbsp" → U+00A0), or nothing for a name
// HTML 4 does not define. "amp", "lt", "gt" and "quot" are left to the XML parser. "apos" is XML's
// too and is not an HTML 4 name.
std::optional<char32_t> LookupHtmlEntity(std::string_view name);

}  // namespace lentix::server
