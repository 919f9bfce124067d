// Arbitrary bytes as a reply: gunzip never crashes, returns one of its codes, and copies data
// without the gzip signature unchanged; gunzip with the quote fix leaves what gunzip and then
// FixQuoteEntities leave.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzTempFile.h"
#include "feeds/FeedDocument.h"
#include "feeds/Gunzip.h"

namespace lentix {

namespace {

std::string ReadAll(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string source = WriteFuzzInput("reply", data, size);
  std::string target = FuzzTempPath("copy");
  int code = GunzipFile(source, target);
  if (code < -4 || code > 0) {
    std::abort();
  }
  bool gzip = size >= 2 && data[0] == 0x1f && data[1] == 0x8b;
  if (!gzip) {
    std::string out = ReadAll(target);
    if (code != 0 || out.size() != size || std::memcmp(out.data(), data, size) != 0) {
      std::abort();
    }
  }
  std::string fixedTarget = FuzzTempPath("fixed");
  if (GunzipFixedFile(source, fixedTarget) != code) {
    std::abort();
  }
  FixQuoteEntities(target);
  if (ReadAll(fixedTarget) != ReadAll(target)) {
    std::abort();
  }
  return 0;
}

}  // namespace lentix
