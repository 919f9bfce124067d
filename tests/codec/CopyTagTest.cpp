#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "codec/ReplyCodec.h"

namespace lentix::test {
namespace {

TEST(CopyTagTest, KnownValues) {
  EXPECT_EQ(CopyTag(""), "<flD*Nev{rN!#-#NqYRY");
  EXPECT_EQ(CopyTag("a"), "+9NU(:@w4p}OB$[NJ{PZ");
  EXPECT_EQ(CopyTag("<Lentix></Lentix>\n"), "py6htJTDBnX9^d}m*k$Z");
}

// Every character may stand in a header value: visible ASCII, no blank, no quote or backslash.
TEST(CopyTagTest, TwentyCharactersAHeaderValueMayHold) {
  for (const std::string copy : {"", "a", "<Lentix></Lentix>\n", "\xff\xfe\x00"}) {
    const std::string tag = CopyTag(copy);
    EXPECT_EQ(tag.size(), 20u);
    for (const char c : tag) {
      EXPECT_TRUE(c > ' ' && c < 0x7f && c != '"' && c != '\\') << tag;
    }
  }
}

}  // namespace
}  // namespace lentix::test
