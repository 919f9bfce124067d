#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "reading/HTMLParser.h"

// The parser of the last conversion on this thread, with its elements; empty before the first.
extern thread_local std::unique_ptr<THTMLParser> SharedParser;

// The text pieces of raw, cleaned and joined without separators; tags and comments vanish.
std::string HtmlToText(std::string_view raw);  // UTF-8 in, UTF-8 out; never throws
