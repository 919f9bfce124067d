/*
 * Derives download figures from a reply: its Content-Length value, the progress bar's range and
 * the feed's size from the gzip trailer.
 */
#include "feeds/DownloadFigures.h"

#include <charconv>
#include <limits>

#include "config/Regional.h"

namespace lentix {

std::optional<std::int64_t> ContentLengthValue(std::string_view header) {
  // from_chars rejects a leading '+', so one is stripped first; "-5" still gives -5, and
  // surrounding blanks give no value.
  if (!header.empty() && header.front() == '+') {
    header.remove_prefix(1);
  }
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(header.data(), header.data() + header.size(), value);
  if (header.empty() || error != std::errc() || end != header.data() + header.size()) {
    return std::nullopt;
  }
  return value;
}

int ProgressMaximum(std::optional<std::int64_t> contentLength) {
  if (!contentLength) {
    return 2000;
  }
  // A length of 1000 gives 1100; the result is clamped to between 0 and int's maximum.
  const double maximum = RoundHalfEven(static_cast<double>(*contentLength) * 1.1);
  if (maximum >= std::numeric_limits<int>::max()) {
    return std::numeric_limits<int>::max();
  }
  return maximum <= 0 ? 0 : static_cast<int>(maximum);
}

std::uint32_t GzipTrailerSize(std::string_view reply, std::int64_t contentLength) {
  if (contentLength < 4 || static_cast<std::uint64_t>(contentLength) > reply.size()) {
    return 0;
  }
  std::uint32_t size = 0;
  // Reads from the last byte back, shifting each earlier byte up: 0x10 0x27 0x00 0x00 give 0x2710,
  // which is 10000.
  for (std::int64_t position = contentLength - 1; position >= contentLength - 4; --position) {
    size = size << 8 | static_cast<unsigned char>(reply[static_cast<std::size_t>(position)]);
  }
  return size;
}

}  // namespace lentix
