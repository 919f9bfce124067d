// Arbitrary bytes as a reply: gunzip never crashes, returns one of its codes, and copies data
// without the gzip signature unchanged.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzTempFile.h"
#include "feeds/Gunzip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string source = WriteFuzzInput("reply", data, size);
  std::string target = FuzzTempPath("copy");
  int code = GunzipFile(source, target);
  if (code < -4 || code > 0) {
    std::abort();
  }
  bool gzip = size >= 2 && data[0] == 0x1f && data[1] == 0x8b;
  if (!gzip) {
    std::ifstream in(target, std::ios::binary);
    std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (code != 0 || out.size() != size || std::memcmp(out.data(), data, size) != 0) {
      std::abort();
    }
  }
  return 0;
}
