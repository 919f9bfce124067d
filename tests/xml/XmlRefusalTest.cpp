/*
 * Tests that ParseXml refuses XML documents that would read external files, rely on entities
 * declared only in an unread external DTD, or expand nested entities exponentially; ErrorOf turns
 * each refusal into its message so every case compares text.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/TempDir.h"
#include "xml/XmlDocument.h"

namespace lentix::test {

namespace {

// Returns the XmlError message, or "parsed" when ParseXml returns without throwing; exceptions of
// other types propagate out of the test.
std::string ErrorOf(const std::string& xml) {
  try {
    ParseXml(xml);
  } catch (const XmlError& error) {
    return error.Message();
  }
  return "parsed";
}

TEST(XmlRefusal, ExternalEntitiesAreNeverLoaded) {
  lentix::test::TempDir dir;
  std::string secret = (dir / "secret.txt").string();
  lentix::test::WriteFileBytes(secret, "SECRET");
  EXPECT_EQ(ErrorOf("<!DOCTYPE a [<!ENTITY e SYSTEM \"file://" + secret + "\">]><a>&e;</a>"),
            "external entity not loaded: file://" + secret);
  EXPECT_EQ(ErrorOf("<!DOCTYPE a [<!ENTITY e SYSTEM \"" + secret + "\">]><a>&e;</a>"),
            "external entity not loaded: " + secret);
}

TEST(XmlRefusal, AnExternalDtdDoesNotExcuseAnUndeclaredEntity) {
  // expat would skip &nbsp; silently here, since the DTD it does not read might declare it.
  EXPECT_EQ(ErrorOf("<!DOCTYPE rss PUBLIC \"-//Netscape Communications//DTD RSS 0.91//EN\" "
                    "\"http://example.invalid/rss-0.91.dtd\"><rss>a&nbsp;b</rss>"),
            "undefined entity &nbsp;");
  // Still fine without references.
  EXPECT_EQ(ErrorOf("<!DOCTYPE rss SYSTEM \"http://example.invalid/x.dtd\"><rss>a</rss>"),
            "parsed");
}

TEST(XmlRefusal, BillionLaughsIsRefused) {
  std::string xml = "<!DOCTYPE l [<!ENTITY l0 \"lol\">";
  // Each entity l1..l9 holds ten references to the one before, so &l9; would expand to 10^9 copies
  // of "lol", three billion bytes.
  for (int i = 1; i <= 9; ++i) {
    std::string previous = "&l" + std::to_string(i - 1) + ";";
    std::string ten;
    for (int k = 0; k < 10; ++k) {
      ten += previous;
    }
    xml += "<!ENTITY l" + std::to_string(i) + " \"" + ten + "\">";
  }
  xml += "]><l>&l9;</l>";
  EXPECT_NE(ErrorOf(xml).find("amplification"), std::string::npos) << ErrorOf(xml);
}

}  // namespace

}  // namespace lentix::test
