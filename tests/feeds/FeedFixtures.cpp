/*
 * Builds test inputs. GzipBytes compresses bytes into a single gzip member with one deflate call.
 * WrapInLentix puts a Lentix root and an originalSize element around a publisher document,
 * starting at its first "<rss".
 */
#include "FeedFixtures.h"

#include <zlib.h>

#include <stdexcept>

namespace lentix::test {

std::string GzipBytes(std::string_view bytes) {
  z_stream stream{};
  // Window bits 15 + 16 make zlib write a gzip header and trailer instead of a zlib wrapper.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  // deflateBound sizes the buffer so one Z_FINISH call can end the stream; resize then trims it to
  // total_out.
  std::string out(deflateBound(&stream, bytes.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  int status = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  // The status is checked after deflateEnd, so the stream is released on both paths.
  if (status != Z_STREAM_END) {
    throw std::runtime_error("deflate did not finish");
  }
  return out;
}

std::string WrapInLentix(std::string_view rssDocument, long originalSize) {
  // Anything before the first "<rss", such as the XML declaration, stays outside the root.
  std::size_t rss = rssDocument.find("<rss");
  if (rss == rssDocument.npos) {
    throw std::invalid_argument("no rss element");
  }
  return std::string(rssDocument.substr(0, rss)) + "<Lentix><originalSize>" +
         std::to_string(originalSize) + "</originalSize>" + std::string(rssDocument.substr(rss)) +
         "</Lentix>";
}

}  // namespace lentix::test
