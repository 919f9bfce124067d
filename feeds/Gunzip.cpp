#include "feeds/Gunzip.h"

#include <zlib.h>

#include <array>
#include <cerrno>
#include <memory>
#include <system_error>

#include "feeds/CFile.h"

namespace {

constexpr unsigned kDecompressBlock = 16384;
constexpr unsigned kGzipInputBuffer = 1 << 16;

struct GzCloser {
  void operator()(gzFile_s* file) const { gzclose(file); }
};
using GzFile = std::unique_ptr<gzFile_s, GzCloser>;

GzFile OpenGzip(const std::string& fileName) {
  errno = 0;
  GzFile file(gzopen(fileName.c_str(), "rb"));
  if (!file) {
    throw std::system_error(errno != 0 ? errno : ENOMEM, std::generic_category(),
                            "cannot open " + fileName);
  }
  gzbuffer(file.get(), kGzipInputBuffer);
  return file;
}

// Copies the decompressed bytes; 0 or the error code.
int Inflate(gzFile_s* in, std::FILE* out) {
  std::array<char, kDecompressBlock> block;
  std::uint64_t written = 0;
  for (;;) {
    int got = gzread(in, block.data(), kDecompressBlock);
    if (got < 0) {
      return -3;
    }
    if (got == 0) {
      return 0;
    }
    std::size_t count = static_cast<std::size_t>(got);
    if (written + count > kGunzipOutputLimit) {
      return -4;
    }
    if (std::fwrite(block.data(), 1, count, out) != count) {
      return -1;
    }
    written += count;
  }
}

}  // namespace

int GunzipFile(const std::string& source, const std::string& target) {
  GzFile in = OpenGzip(source);
  CFile out = OpenCFile(target, "wb");
  int code = Inflate(in.get(), out.get());
  if (std::fclose(out.release()) != 0 && code == 0) {
    code = -1;
  }
  if (gzclose(in.release()) != Z_OK && code == 0) {
    code = -2;
  }
  return code;
}
