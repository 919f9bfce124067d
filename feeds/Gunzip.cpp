#include "feeds/Gunzip.h"

#include <zlib.h>

#include <array>
#include <cerrno>
#include <memory>
#include <system_error>

#include "feeds/CFile.h"
#include "feeds/QuoteEntityFixer.h"

namespace lentix {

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

// Hands the decompressed bytes to write (false when it wrote short); 0 or the error code.
template <typename Write>
int Inflate(gzFile_s* in, Write write) {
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
    if (!write(block.data(), count)) {
      return -1;
    }
    written += count;
  }
}

// Closes both files: the target first, then the source; the code of the first failure.
int CloseBoth(int code, GzFile in, CFile out) {
  if (std::fclose(out.release()) != 0 && code == 0) {
    code = -1;
  }
  if (gzclose(in.release()) != Z_OK && code == 0) {
    code = -2;
  }
  return code;
}

}  // namespace

int GunzipFile(const std::string& source, const std::string& target) {
  GzFile in = OpenGzip(source);
  CFile out = OpenCFile(target, "wb");
  int code = Inflate(in.get(), [&](const char* bytes, std::size_t count) {
    return std::fwrite(bytes, 1, count, out.get()) == count;
  });
  return CloseBoth(code, std::move(in), std::move(out));
}

int GunzipFixedFile(const std::string& source, const std::string& target) {
  GzFile in = OpenGzip(source);
  CFile out = OpenCFile(target, "wb");
  QuoteEntityFixer fixer(out.get(), target);
  int code = Inflate(in.get(), [&](const char* bytes, std::size_t count) {
    fixer.Write(bytes, count);
    return true;
  });
  // Whatever was decompressed is fixed, as FixQuoteEntities would fix it after a failure.
  fixer.Finish();
  return CloseBoth(code, std::move(in), std::move(out));
}

}  // namespace lentix
