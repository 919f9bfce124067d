/*
 * Tests GunzipFile, which decompresses gzip input into a target file, copies other input unchanged
 * and returns a code. The codes are 0 on success, -2 for a truncated member, -3 for a CRC mismatch
 * and -4 when the output would pass kGunzipOutputLimit. Gunzip runs it in a temporary directory
 * and reads back what the target holds, even after a failure. ZeroBomb builds highly compressible
 * multi-member inputs to probe the limit exactly and one byte past it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <tuple>

#include "FeedFixtures.h"
#include "feeds/Gunzip.h"
#include "support/TempDir.h"

namespace lentix::test {

namespace {

using lentix::test::GzipBytes;
using lentix::test::ReadFileBytes;
using lentix::test::TempDir;
using lentix::test::WriteFileBytes;

struct Gunzipped {
  int code;
  std::string output;
};

Gunzipped Gunzip(const std::string& source) {
  TempDir dir;
  WriteFileBytes(dir / "in", source);
  int code = GunzipFile((dir / "in").string(), (dir / "out").string());
  // The target is read even when the code is an error, so partial output can be inspected.
  return {code, ReadFileBytes(dir / "out")};
}

// n MiB of zeros as n gzip members of 1 MiB each (gzip readers go on from member to member),
// plus `extra` zeros in one more member: about 1 KB compressed per MiB.
std::string ZeroBomb(int mebibytes, std::size_t extra) {
  // One compressed member is reused, so a 1 GiB bomb costs a single compression.
  std::string member = GzipBytes(std::string(1 << 20, '\0'));
  std::string bomb;
  for (int i = 0; i < mebibytes; ++i) {
    bomb += member;
  }
  return extra > 0 ? bomb + GzipBytes(std::string(extra, '\0')) : bomb;
}

std::string Sample() {
  std::string text;
  for (int i = 0; i < 5000; ++i) {
    text += "<item><title>Item " + std::to_string(i) + "</title></item>\n";
  }
  return text;
}

TEST(GunzipFile, DecompressesGzipAndCopiesEverythingElse) {
  std::string text = Sample();
  std::string gz = GzipBytes(text);
  std::string withCrc = gz;
  withCrc[withCrc.size() - 6] ^= 0x55;  // inside the CRC-32 of the trailer
  struct Case {
    const char* name;
    std::string source;
    int code;
    std::string output;
  };
  const Case cases[] = {
      {"one member", gz, 0, text},
      {"two members", gz + GzipBytes("tail\n"), 0, text + "tail\n"},
      {"plain data copied", text, 0, text},
      {"empty file", "", 0, ""},
      {"one byte", "<", 0, "<"},
      {"member cut short", gz.substr(0, gz.size() / 2), -2, ""},
      {"bad CRC", withCrc, -3, ""},
  };
  for (const Case& c : cases) {
    Gunzipped result = Gunzip(c.source);
    EXPECT_EQ(result.code, c.code) << c.name;
    if (c.code == 0) {
      EXPECT_EQ(result.output, c.output) << c.name;
    } else {
      // A failed run may leave partial output, but those bytes must be the start of the
      // decompressed text.
      EXPECT_EQ(text.compare(0, result.output.size(), result.output), 0)
          << c.name << ": what came out is a prefix of the text";
    }
  }
}

TEST(GunzipFile, StopsABombAtTheLimit) {
  std::string bomb = ZeroBomb(1024, 0);  // 1 GiB of zeros
  // The whole gigabyte fits in under 1.5 MB of input, so a small file is what trips the limit.
  EXPECT_LT(bomb.size(), 1500000u);
  Gunzipped result = Gunzip(bomb);
  EXPECT_EQ(result.code, -4);
  // When -4 is returned, no more than the limit has been written.
  EXPECT_LE(result.output.size(), kGunzipOutputLimit);
}

TEST(GunzipFile, TheLimitItselfIsAllowed) {
  // 64 members of 1 MiB reach kGunzipOutputLimit exactly and still succeed.
  Gunzipped exact = Gunzip(ZeroBomb(64, 0));
  EXPECT_EQ(exact.code, 0);
  EXPECT_EQ(exact.output.size(), kGunzipOutputLimit);
  TempDir dir;
  WriteFileBytes(dir / "in", ZeroBomb(64, 1));
  // One extra zero byte in a further member is enough to give -4.
  EXPECT_EQ(GunzipFile((dir / "in").string(), (dir / "out").string()), -4);
}

TEST(GunzipFile, FilesThatCannotBeOpenedAreErrorsNamingThem) {
  TempDir dir;
  WriteFileBytes(dir / "in", "x");
  std::string missing = (dir / "none").string();
  std::string badTarget = (dir / "no" / "out").string();
  // A missing source must be named in the error, and so must a target inside a nonexistent folder.
  for (auto [source, target, named] : {std::tuple{missing, (dir / "out").string(), missing},
                                       std::tuple{(dir / "in").string(), badTarget, badTarget}}) {
    try {
      GunzipFile(source, target);
      ADD_FAILURE() << "no error for " << named;
    } catch (const std::system_error& error) {
      EXPECT_NE(std::string(error.what()).find(named), std::string::npos) << error.what();
    }
  }
}

}  // namespace

}  // namespace lentix::test
