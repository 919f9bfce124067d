/*
 * Checks that GunzipFixedFile returns the same code and writes the same bytes as GunzipFile
 * followed by FixQuoteEntities on the same source. BothWays runs both into two targets from one
 * input file. The cases cover gzip and plain input, empty and tiny input, UTF-16 text, a truncated
 * member, a corrupted CRC, and Shifted texts whose references and CR LF pairs straddle block ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "FeedFixtures.h"
#include "feeds/FeedDocument.h"
#include "feeds/Gunzip.h"
#include "support/TempDir.h"

namespace lentix::test {

namespace {

using lentix::test::GzipBytes;
using lentix::test::ReadFileBytes;
using lentix::test::TempDir;
using lentix::test::WriteFileBytes;

struct Stored {
  int code;
  std::string bytes;
  bool operator==(const Stored&) const = default;
};

// GunzipFile then FixQuoteEntities, and GunzipFixedFile, on the same source.
std::pair<Stored, Stored> BothWays(const std::string& source) {
  TempDir dir;
  WriteFileBytes(dir / "in", source);
  std::string in = (dir / "in").string();
  std::string twoSteps = (dir / "two").string();
  std::string oneStep = (dir / "one").string();
  int code = GunzipFile(in, twoSteps);
  // FixQuoteEntities runs whatever code GunzipFile returned, so partial output is compared too.
  FixQuoteEntities(twoSteps);
  Stored expected{code, ReadFileBytes(twoSteps)};
  code = GunzipFixedFile(in, oneStep);
  return {expected, {code, ReadFileBytes(oneStep)}};
}

// References and CR LF at every position around the 16384-byte blocks the data arrives in.
std::string Shifted(std::size_t shift) {
  std::string text(shift, 'x');
  // Shifts 0 to 9 move the ten-byte unit through every offset, so some reference or CR LF crosses
  // each block end in some position.
  while (text.size() < 40000) {
    text += "ab&#x94;\r\n";
  }
  // The text ends in a reference followed by a lone CR with no LF after it.
  return text + "&#x91;\r";
}

TEST(GunzipFixedFile, LeavesTheBytesOfGunzipThenQuoteFix) {
  std::string document = "<?xml version=\"1.0\"?>\r\n<Lentix>It&#x92;s &#x93;x&#x94;</Lentix>";
  std::string gz = GzipBytes(Shifted(3));
  std::string badCrc = gz;
  // Flips bits inside the CRC-32 of the gzip trailer.
  badCrc[badCrc.size() - 6] ^= 0x55;
  std::string utf16("\xFF\xFE<\0?\0x\0m\0l\0\r\0\n\0", 16);
  std::vector<std::pair<const char*, std::string>> cases = {
      {"gzip document", GzipBytes(document)},
      {"plain document", document},
      {"empty", ""},
      {"empty member", GzipBytes("")},
      {"short", "\r"},
      {"short member", GzipBytes("&#")},
      {"UTF-16", GzipBytes(utf16)},
      {"UTF-16 without BOM", GzipBytes(utf16.substr(2))},
      {"cut member", gz.substr(0, gz.size() / 2)},
      {"bad CRC", badCrc},
  };
  for (std::size_t shift = 0; shift < 10; ++shift) {
    cases.emplace_back("shifted", GzipBytes(Shifted(shift)));
  }
  for (const auto& [name, source] : cases) {
    auto [expected, got] = BothWays(source);
    EXPECT_EQ(got.code, expected.code) << name;
    EXPECT_EQ(got.bytes, expected.bytes) << name;
  }
}

}  // namespace

}  // namespace lentix::test
