#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "text/HTMLParser.h"

namespace lentix {

// The parser the conversions on this thread reuse, created by the first; it keeps no elements.
extern thread_local std::unique_ptr<THTMLParser> SharedParser;

// The text pieces of raw, cleaned and joined without separators; tags and comments vanish.
std::string HtmlToText(std::string_view raw);  // UTF-8 in, UTF-8 out; never throws

}  // namespace lentix
