/*
 * Fixes a feed file in place: UTF-16 files are skipped, and others stream through QuoteEntityFixer
 * into a ".fixing" file that a rename then puts over the original.
 */
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "feeds/CFile.h"
#include "feeds/FeedDocument.h"
#include "feeds/QuoteEntityFixer.h"

namespace lentix {

namespace {

constexpr std::size_t kBlock = 1 << 16;

// The first bytes of the file, which is then read again from its start.
std::string Head(std::FILE* in) {
  std::string head(4, '\0');
  // A file shorter than four bytes gives a shorter head; rewind lets FixInto read again from the
  // first byte.
  head.resize(std::fread(head.data(), 1, head.size(), in));
  std::rewind(in);
  return head;
}

void FixInto(std::FILE* in, const std::string& fileName, std::FILE* out,
             const std::string& outName) {
  QuoteEntityFixer fixer(out, outName);
  std::string block(kBlock, '\0');
  for (;;) {
    std::size_t got = std::fread(block.data(), 1, kBlock, in);
    // fread returns short both at the end and on an error, so ferror tells them apart; zero bytes
    // without an error means the end.
    if (std::ferror(in)) {
      throw std::system_error(errno, std::generic_category(), "cannot read " + fileName);
    }
    if (got == 0) {
      break;
    }
    fixer.Write(block.data(), got);
  }
  fixer.Finish();
}

}  // namespace

void FixQuoteEntities(const std::string& fileName) {
  std::string fixedName = fileName + ".fixing";
  try {
    CFile in = OpenCFile(fileName, "rb");
    // A UTF-16 document is left untouched, not even rewritten.
    if (StartsAsUtf16(Head(in.get()))) {
      return;
    }
    CFile out = OpenCFile(fixedName, "wb");
    FixInto(in.get(), fileName, out.get(), fixedName);
    CloseCFile(std::move(out), fixedName);
    std::filesystem::rename(fixedName, fileName);
  } catch (...) {
    // Any failure removes the partial file, ignores a failed removal, and rethrows.
    std::error_code ignored;
    std::filesystem::remove(fixedName, ignored);
    throw;
  }
}

}  // namespace lentix
