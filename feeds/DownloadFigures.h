#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace lentix {

// The Content-Length header's value; none when the header is absent or not an integer.
std::optional<std::int64_t> ContentLengthValue(std::string_view header);

// The progress bar's range for a reply: 10 % above its Content-Length (rounded to nearest, ties
// to even), or 2000 when the reply gives no length.
int ProgressMaximum(std::optional<std::int64_t> contentLength);

// The feed's full size from the gzip trailer, the last four bytes of a reply of contentLength
// bytes (little-endian); 0 when those bytes were not all received.
std::uint32_t GzipTrailerSize(std::string_view reply, std::int64_t contentLength);

}  // namespace lentix
