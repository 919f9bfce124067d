#pragma once
#include <string>
#include <string_view>

namespace lentix {

// The text pieces of raw, cleaned and joined without separators; tags and comments vanish.
std::string HtmlToText(std::string_view raw);  // UTF-8 in, UTF-8 out; never throws

}  // namespace lentix
