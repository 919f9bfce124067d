// Each plain text is encoded once for the reader, and the reader shows it exactly as the server
// meant it, from the slim reply as from the full one, whatever the titles and descriptions hold.
#include <gtest/gtest.h>

#include <random>

#include "ReaderView.h"
#include "server/convert/Convert.h"
#include "server/reply/Gzip.h"
#include "server/reply/ReaderMarkup.h"
#include "server/reply/ReplyDocument.h"
#include "support/SourcePath.h"
#include "support/TempDir.h"

namespace lentix::test {
namespace {

void ExpectShownAsMeant(const server::TextFeed& feed) {
  const server::ReaderFeed encoded = server::EncodeForReader(feed);
  const std::string full = server::GzipCompress(server::BuildReplyDocument(encoded, 1234));
  const std::string slim = server::GzipCompress(server::BuildSlimDocument(encoded, 1234));
  const ReaderView full_view = ReadAsReader(full);
  const ReaderView slim_view = ReadAsReader(slim);
  EXPECT_EQ(slim_view.full_size, full_view.full_size);
  EXPECT_EQ(slim_view.items, full_view.items);
  EXPECT_EQ(slim_view.page_addresses, full_view.page_addresses);
  ExpectShowsTheMeantTexts(feed, full_view);
  EXPECT_LE(slim.size(), full.size());
}

// Titles and descriptions built from pieces that test every rule of the reader's conversion. The
// server never holds a carriage return (its texts are repaired), so no piece has one.
TEST(SlimTest, ArbitraryTextsShownAsMeant) {
  const std::vector<std::string> pieces = {"a",
                                           "Zz",
                                           " ",
                                           "  ",
                                           "\t",
                                           "\n",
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
  server::TextFeed feed;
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
  ExpectShownAsMeant(feed);
}

// The "&" is escaped exactly where the reader would read a reference: the rule is the reader's
// own, so a reply never grows for references the reader would not take.
TEST(SlimTest, AmpersandEscapedOnlyBeforeAReference) {
  const std::pair<std::string, std::string> cases[] = {
      {"a & b", "a & b"},
      {"&amp;", "&amp;amp;"},
      {"&amp b", "&amp;amp b"},
      {"&eacute", "&amp;eacute"},
      {"&#233;", "&amp;#233;"},
      {"&#38", "&amp;#38"},
      {"&#8217;", "&#8217;"},  // more than three digits: the reader shows it as written
      {"50 \xD7\x9E&#34\xD7\x9E", "50 \xD7\x9E&#34\xD7\x9E"},  // not a number up to the blank
      {"&nosuch;", "&nosuch;"},
      {"&amp&lt;", "&amp&amp;lt;"},  // another "&" abandons the first
      {"x<y", "x&lt;y"},
      {"a  b", "a <> b"},
  };
  for (const auto& [text, html] : cases) {
    EXPECT_EQ(server::EncodeReaderText(text), html) << text;
  }
}

TEST(SlimTest, EscapedTextsShownAsMeant) {
  const server::TextFeed feed{
      "", {{"&qCaf&eacute; &aml  ", "<b\n", ""}, {"uoeo;tq&dutquot/a>", "", ""}}};
  ExpectShownAsMeant(feed);
}

// The reader offers an item's whole article exactly when the item has a page address; the sign is
// written only into the items without one, so a feed whose items all have theirs is sent as ever.
TEST(SlimTest, ReaderKnowsWhichItemsHaveAPageAddress) {
  const server::TextFeed feed{"",
                              {{"With", "text", "http://example.org/a"},
                               {"Without", "text", ""},
                               {"Also with", "text", "https://example.org/b"},
                               {"n", "<n/>", ""}}};
  const server::ReaderFeed encoded = server::EncodeForReader(feed);
  const std::vector<bool> expected = {true, false, true, false};
  EXPECT_EQ(
      ReadAsReader(server::GzipCompress(server::BuildSlimDocument(encoded, 9))).page_addresses,
      expected);
  EXPECT_EQ(
      ReadAsReader(server::GzipCompress(server::BuildReplyDocument(encoded, 9))).page_addresses,
      expected);
  server::ReaderFeed linked = encoded;
  linked.items.erase(linked.items.begin() + 1);
  linked.items.pop_back();
  EXPECT_EQ(server::BuildSlimDocument(linked, 9),
            "<Lentix><originalSize>9</originalSize><rss version=\"2.0\"><channel>"
            "<item><title>With</title><description>text</description></item>"
            "<item><title>Also with</title><description>text</description></item>"
            "</channel></rss></Lentix>");
}

TEST(SlimTest, CorpusFeedsShownAsMeant) {
  if (CorpusDir().empty()) {
    GTEST_SKIP() << "corpus not found";
  }
  for (const auto& entry : std::filesystem::directory_iterator(CorpusDir() / "feeds")) {
    const std::string body = ReadFileBytes(entry.path());
    auto feed = server::ConvertPublisherDocument(body, "");
    if (!feed) {
      continue;
    }
    SCOPED_TRACE(entry.path().filename().string());
    ExpectShownAsMeant(*feed);
  }
}

}  // namespace
}  // namespace lentix::test
