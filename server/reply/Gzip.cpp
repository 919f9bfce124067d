#include "server/reply/Gzip.h"

#include <libdeflate.h>
#include <zopfli/deflate.h>
#include <zopfli/zopfli.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace lentix::server {
namespace {

void AppendLittleEndian32(std::string& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<char>(value >> shift));
  }
}

}  // namespace

std::string GzipCompress(std::string_view data) {
  // A compressor is not shareable between threads and costly to set up: one per thread.
  thread_local std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)>
      compressor(libdeflate_alloc_compressor(12), &libdeflate_free_compressor);
  if (!compressor) {
    throw std::runtime_error("libdeflate: cannot allocate a compressor");
  }
  std::string out(libdeflate_gzip_compress_bound(compressor.get(), data.size()), '\0');
  const size_t size =
      libdeflate_gzip_compress(compressor.get(), data.data(), data.size(), out.data(), out.size());
  if (size == 0) {
    throw std::runtime_error("libdeflate: gzip compression failed");
  }
  out.resize(size);
  return out;
}

std::optional<std::string> ZopfliGzip(std::string_view data, const std::atomic<bool>& stop) {
  // Parts this size cost about 0.1 % over one piece and take well under a second each.
  constexpr size_t kPart = size_t{64} * 1024;
  ZopfliOptions options;
  ZopfliInitOptions(&options);
  const auto* in = reinterpret_cast<const unsigned char*>(data.data());
  struct Deflated {  // grown by zopfli with realloc
    unsigned char* data = nullptr;
    size_t size = 0;
    ~Deflated() { std::free(data); }
  } deflated;
  unsigned char bit_pointer = 0;
  size_t start = 0;
  do {
    if (stop) {
      return std::nullopt;
    }
    const size_t end = std::min(data.size(), start + kPart);
    // Earlier parts stay in the window: matches reach back across the cut.
    ZopfliDeflatePart(&options, 2, end == data.size(), in, start, end, &bit_pointer, &deflated.data,
                      &deflated.size);
    start = end;
  } while (start < data.size());

  // Header: deflate, no name, no time, best compression, Unix.
  std::string out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03", 10);
  out.append(reinterpret_cast<const char*>(deflated.data), deflated.size);
  AppendLittleEndian32(out, libdeflate_crc32(0, data.data(), data.size()));
  AppendLittleEndian32(out, static_cast<uint32_t>(data.size()));
  return out;
}

std::string GzipDecompress(std::string_view gzip, size_t max_size) {
  if (gzip.size() < 18) {
    throw std::runtime_error("gzip: member too short");
  }
  std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> decompressor(
      libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
  if (!decompressor) {
    throw std::runtime_error("libdeflate: cannot allocate a decompressor");
  }
  // The trailer's size is whatever the sender wrote: room grows with the data actually decoded,
  // and deflate cannot expand beyond 1032 to 1, so the member's own size bounds it too.
  constexpr size_t kMaxDeflateRatio = 1032;
  const size_t ceiling = std::min(max_size, gzip.size() * kMaxDeflateRatio);
  size_t room = std::min(ceiling, gzip.size() * 4);
  for (;;) {
    std::string out(room, '\0');
    size_t used = 0;
    size_t size = 0;
    const libdeflate_result result = libdeflate_gzip_decompress_ex(
        decompressor.get(), gzip.data(), gzip.size(), out.data(), out.size(), &used, &size);
    if (result == LIBDEFLATE_SUCCESS && used == gzip.size()) {
      out.resize(size);
      return out;
    }
    if (result == LIBDEFLATE_INSUFFICIENT_SPACE && room < ceiling) {
      room = room > ceiling / 2 ? ceiling : room * 2;
      continue;
    }
    if (result == LIBDEFLATE_INSUFFICIENT_SPACE) {
      throw std::runtime_error("gzip: the data is larger than " + std::to_string(ceiling) +
                               " bytes");
    }
    throw std::runtime_error("gzip: not one well-formed member (libdeflate result " +
                             std::to_string(result) + ")");
  }
}

}  // namespace lentix::server
