#include "server/Gzip.h"

#include <libdeflate.h>

#include <memory>
#include <stdexcept>

namespace lentix::server {

std::string GzipCompress(std::string_view data) {
  // A compressor is not shareable between threads and costly to set up: one per thread.
  thread_local std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)>
      compressor(libdeflate_alloc_compressor(12), &libdeflate_free_compressor);
  if (!compressor) throw std::runtime_error("libdeflate: cannot allocate a compressor");
  std::string out(libdeflate_gzip_compress_bound(compressor.get(), data.size()), '\0');
  const size_t size =
      libdeflate_gzip_compress(compressor.get(), data.data(), data.size(), out.data(), out.size());
  if (size == 0) throw std::runtime_error("libdeflate: gzip compression failed");
  out.resize(size);
  return out;
}

}  // namespace lentix::server
