// A slim reply reads exactly like the full one: the reader lists the same items with the same
// texts, whatever the titles and descriptions hold.
#include <gtest/gtest.h>

#include <random>

#include "ReaderView.h"
#include "server/convert/Convert.h"
#include "server/reply/Gzip.h"
#include "server/reply/ReplyDocument.h"
#include "support/SourcePath.h"
#include "support/TempDir.h"

namespace lentix::test {
namespace {

void ExpectSameReading(const server::Feed& feed) {
  const std::string full = server::GzipCompress(server::BuildReplyDocument(feed, 1234));
  const std::string slim = server::GzipCompress(server::BuildSlimDocument(feed, 1234));
  const ReaderView full_view = ReadAsReader(full);
  const ReaderView slim_view = ReadAsReader(slim);
  EXPECT_EQ(slim_view.full_size, full_view.full_size);
  ASSERT_EQ(slim_view.items.size(), full_view.items.size());
  for (size_t i = 0; i < full_view.items.size(); ++i) {
    EXPECT_EQ(slim_view.items[i], full_view.items[i])
        << "item " << i << " title [" << feed.items[i].title << "] description ["
        << feed.items[i].description << "]";
  }
}

// Titles and descriptions built from pieces that test every rule of the reader's conversion.
TEST(SlimTest, ArbitraryValuesReadTheSame) {
  const std::vector<std::string> pieces = {"a",
                                           "Zz",
                                           " ",
                                           "  ",
                                           "\t",
                                           "\n",
                                           "\r\n",
                                           "&",
                                           "&amp;",
                                           "&lt;",
                                           "&gt;",
                                           "&quot;",
                                           "&nbsp;",
                                           "&eacute",
                                           "&#32;",
                                           "&#160;",
                                           "&#233;",
                                           "&#xe9;",
                                           "&#8217;",
                                           "&#x92;",
                                           "&#38",
                                           "&#;",
                                           "<",
                                           ">",
                                           "<b>",
                                           "</b>",
                                           "<br/>",
                                           "<>",
                                           "<!--",
                                           "-->",
                                           "<a href='x>y'>",
                                           "\"",
                                           "'",
                                           "]]>",
                                           "é",
                                           "€",
                                           "—",
                                           "日本",
                                           "\xC2\xA0",
                                           "&#x93;",
                                           "&amp;amp;",
                                           "&rsquo;",
                                           "x &y z",
                                           "<p class=\"q\">",
                                           "&#13;",
                                           "&#9;"};
  std::mt19937 random(20250607);
  auto value = [&] {
    std::string text;
    const int n = static_cast<int>(random() % 8);
    for (int i = 0; i < n; ++i) {
      text += pieces[random() % pieces.size()];
    }
    return text;
  };
  server::Feed feed;
  for (int i = 0; i < 400; ++i) {
    std::string title = value();
    std::string description = value();
    // The server never sends a blank value (every item gets both): so neither does this test.
    if (title.find_first_not_of(" \t\r\n") == std::string::npos) {
      title += "t";
    }
    if (description.find_first_not_of(" \t\r\n") == std::string::npos) {
      description += "d";
    }
    feed.items.push_back({title, description, ""});
  }
  ExpectSameReading(feed);
}

// "<b" reads as itself: slim it would be "&lt;b", which the reply escapes once more.
TEST(SlimTest, NeverBiggerOnceEscapedForXml) {
  const server::Feed feed{"",
                          {{"&qCaf&eacute; &aml  ", "<b\n", ""}, {"uoeo;tq&dutquot/a>", "d", ""}}};
  ExpectSameReading(feed);
  EXPECT_LE(server::BuildSlimDocument(feed, 1).size(), server::BuildReplyDocument(feed, 1).size());
}

TEST(SlimTest, CorpusFeedsReadTheSameAndShrink) {
  if (CorpusDir().empty()) {
    GTEST_SKIP() << "corpus not found";
  }
  for (const auto& entry : std::filesystem::directory_iterator(CorpusDir() / "feeds")) {
    const std::string body = ReadFileBytes(entry.path());
    std::string error;
    auto feed = server::ConvertPublisherDocument(body, "", &error);
    if (!feed) {
      continue;
    }
    SCOPED_TRACE(entry.path().filename().string());
    ExpectSameReading(*feed);
    EXPECT_LE(server::BuildSlimDocument(*feed, 1).size(),
              server::BuildReplyDocument(*feed, 1).size());
  }
}

}  // namespace
}  // namespace lentix::test
