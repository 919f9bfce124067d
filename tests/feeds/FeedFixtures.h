#pragma once
#include <string>
#include <string_view>

namespace lentix::test {

// The bytes as one gzip member (what the compression server sends).
std::string GzipBytes(std::string_view bytes);

// A publisher's RSS document wrapped as the server does it: the root Lentix holding originalSize
// and the rss element. The prolog (XML declaration, processing instructions) stays in front.
std::string WrapInLentix(std::string_view rssDocument, long originalSize);

}  // namespace lentix::test
