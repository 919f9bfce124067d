#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "codec/ReplyCodec.h"

namespace lentix::test {
namespace {

// The tag copies used to have: 64-bit FNV-1a.
std::uint64_t Fnv1a64(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : bytes) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
  }
  return hash;
}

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

// Two versions of one feed whose FNV-1a tags are equal, as a publisher can make them: the item
// texts were found by a cycle search over 11-character texts after this document's start. Their
// tags now differ, so neither can be taken for the other.
TEST(CopyTagTest, DocumentsWithEqualFnvTagsGetDifferentTags) {
  const std::string start =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Lentix><originalSize>1</originalSize><rss>"
      "<channel>\n<item><title><![CDATA[Title]]></title><description><![CDATA[";
  const std::string end = "]]></description></item>\n</channel></rss></Lentix>\n";
  const std::string first = start + "YFKcQncJycH" + end;
  const std::string second = start + "AP.GnKJc_gC" + end;
  ASSERT_EQ(Fnv1a64(first), Fnv1a64(second));
  EXPECT_EQ(CopyTag(first), "WXWRWRS/Jag0OUse(Y%Y");
  EXPECT_EQ(CopyTag(second), "Z?F=k*mNszM:XwUQ4Z4*");
}

}  // namespace
}  // namespace lentix::test
