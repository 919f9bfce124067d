/*
 * Drives ReadFeedDocument through small hand-written Lentix documents written to a temporary file.
 * The tests pin down which items it lists, how originalSize becomes fullSize, what it reports for
 * unreadable or missing files and how it reads the page-address marker n. Feed supplies the usual
 * wrapper with originalSize 20480, and Item wraps children in an item element. Read pre-fills the
 * list with a stale entry and fullSize with -1, so each case shows whether the reader replaced
 * them. Titles flattens the list to bracketed titles: "" means no items, while "[]" means one item
 * with an empty title.
 */
#include <gtest/gtest.h>

#include <string>

#include "feeds/FeedDocument.h"
#include "support/TempDir.h"

namespace lentix::test {

namespace {

using lentix::test::TempDir;
using lentix::test::WriteFileBytes;

// A Lentix document with originalSize 20480 and the given channel content.
std::string Feed(const std::string& channel) {
  // The rss element sits directly under the root and holds a channel, the only placement the
  // listing cases accept.
  return "<?xml version='1.0' encoding='UTF-8'?>\n<Lentix>\n <originalSize>20480</originalSize>\n"
         " <rss version='2.0'><channel><title>Channel</title>" +
         channel + "</channel></rss>\n</Lentix>\n";
}

std::string Item(const std::string& children) { return "<item>" + children + "</item>"; }

// Bracketing each title lets an empty title still show up as "[]" in the result.
std::string Titles(const FeedItemList& items) {
  std::string titles;
  for (std::size_t i = 0; i < items.Count(); ++i) {
    titles += "[" + items.TitleAt(i) + "]";
  }
  return titles;
}

struct Outcome {
  FeedReadResult result;
  int fullSize;
  std::string titles;
};

Outcome Read(const std::string& document) {
  TempDir dir;
  WriteFileBytes(dir / "feed.xml", document);
  FeedItemList items;
  // After an Ok read that lists nothing the titles come out "", not "[stale]", which shows the
  // list was cleared first.
  items.Append(std::make_unique<TMyRSSitem>("stale", "stale"));
  int fullSize = -1;
  // Only the result is kept here; the cause text is checked in its own test.
  FeedReadResult result = ReadFeedDocument((dir / "feed.xml").string(), fullSize, items).result;
  return {result, fullSize, Titles(items)};
}

TEST(ReadFeedDocument, TakesTitledDescribedItemsInOrder) {
  struct Case {
    const char* name;
    std::string document;
    std::string titles;
  };
  // An item is listed only with a non-empty title and a non-empty description. A later title or
  // description overwrites an earlier one, and an empty or blank one clears both values. Only the
  // first child node counts, with whitespace before CDATA skipped and comments not splitting text.
  // Emptiness is judged on the raw child, so CDATA holding only "<b></b>" gives "[]". Only items
  // in a channel directly under an rss directly under the root are listed.
  const Case cases[] = {
      {"plain items",
       Feed(Item("<title>A</title><description>a</description>") +
            Item("<title>B</title><description>b</description>")),
       "[A][B]"},
      {"items without description give an empty list",
       Feed(Item("<title>A</title>") + Item("<title>B</title><link>x</link>")), ""},
      {"empty title element then description skipped",
       Feed(Item("<title></title><description>a</description>") +
            Item("<title>B</title><description>b</description>")),
       "[B]"},
      {"empty description resets the title too",
       Feed(Item("<title>A</title><description/>") + Item("<title>A</title><description/>"
                                                          "<description>b</description>")),
       ""},
      {"a blank title is no value and resets both",
       Feed(Item("<title>A</title><description>a</description><title> \n </title>")), ""},
      {"a reset is overwritten by later values",
       Feed(Item("<title/><title>A</title><description>a</description>")), "[A]"},
      {"description before title", Feed(Item("<description>a</description><title>A</title>")),
       "[A]"},
      {"second title wins",
       Feed(Item("<title>A</title><description>a</description>"
                 "<title>Z</title>")),
       "[Z]"},
      {"only the first child counts: text before CDATA",
       Feed(Item("<title>A<![CDATA[ more]]></title><description>a</description>")), "[A]"},
      {"blanks before CDATA are no child",
       Feed(Item("<title>\n   <![CDATA[Cdata title]]>\n</title><description>a</description>")),
       "[Cdata title]"},
      {"a comment does not split a text node",
       Feed(Item("<title>A<!-- c -->B</title><description>a</description>")), "[AB]"},
      {"a first child element is an empty value",
       Feed(Item("<title><b>A</b></title><description>a</description>")), ""},
      {"emptiness judged before conversion",
       Feed(Item("<title><![CDATA[<b></b>]]></title><description>a</description>")), "[]"},
      {"references resolved",
       Feed(Item("<title>A &amp; B &#x42;</title><description>a"
                 "</description>")),
       "[A & B B]"},
      {"item directly under rss not listed",
       "<Lentix><originalSize>1</originalSize><rss>" +
           Item("<title>A</title><description>a</description>") + "<channel>" +
           Item("<title>B</title><description>b</description>") + "</channel></rss></Lentix>",
       "[B]"},
      {"rss not directly under the root not listed",
       "<Lentix><originalSize>1</originalSize><x><rss><channel>" +
           Item("<title>A</title><description>a</description>") + "</channel></rss></x></Lentix>",
       ""},
      {"nested item not listed",
       Feed(Item("<title>A</title><description>a</description>" +
                 Item("<title>N</title><description>n</description>"))),
       "[A]"},
  };
  // Every document here is well formed, so the read is Ok even when nothing is listed.
  for (const Case& c : cases) {
    Outcome outcome = Read(c.document);
    EXPECT_EQ(outcome.result, FeedReadResult::Ok) << c.name;
    EXPECT_EQ(outcome.titles, c.titles) << c.name;
  }
}

// Only an element n directly inside an item says that the item has no page address; it says it
// for that item alone, wherever it stands among the item's children.
TEST(ReadFeedDocument, AnEmptyElementNMarksTheItemsWithoutAPageAddress) {
  struct Case {
    const char* name;
    std::string channel;
    // One character per listed item, in list order.
    std::string marks;  // per listed item: + has a page address, - has none
  };
  // plain has a title and a description and no n, so it is always listed and marked +.
  const std::string plain = Item("<title>P</title><description>p</description>");
  // In the last case the first item has no description and is not listed, yet the plain item after
  // it stays +: the marker does not pass on to the next listed item.
  const Case cases[] = {
      {"no sign: every item has one", plain + plain, "++"},
      {"first child", Item("<n/><title>A</title><description>a</description>") + plain, "-+"},
      {"last child", plain + Item("<title>A</title><description>a</description><n/>"), "+-"},
      {"with content", Item("<title>A</title><n>x</n><description>a</description>"), "-"},
      {"deeper inside the item", Item("<title>A</title><description>a</description><x><n/></x>"),
       "+"},
      {"in the channel", "<n/>" + plain, "+"},
      {"another name", Item("<title>A</title><N/><nn/><description>a</description>"), "+"},
      {"an item left out keeps its sign to itself", Item("<n/><title>A</title>") + plain, "+"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFileBytes(dir / "feed.xml", Feed(c.channel));
    FeedItemList items;
    int fullSize = 0;
    ASSERT_EQ(ReadFeedDocument((dir / "feed.xml").string(), fullSize, items).result,
              FeedReadResult::Ok)
        << c.name;
    std::string marks;
    for (std::size_t i = 0; i < items.Count(); ++i) {
      // HasPageAddress takes the listed position, the same index TitleAt uses.
      marks += items.HasPageAddress(i) ? '+' : '-';
    }
    EXPECT_EQ(marks, c.marks) << c.name;
  }
}

TEST(ReadFeedDocument, OriginalSizeRules) {
  struct Case {
    std::string document;
    FeedReadResult result;
    int fullSize;
  };
  // sized puts originalSize before rss directly under the Lentix root, the placement for which a
  // valid value lists item A.
  auto sized = [](const std::string& value) {
    return "<Lentix><originalSize>" + value + "</originalSize><rss><channel>" +
           Item("<title>A</title><description>a</description>") + "</channel></rss></Lentix>";
  };
  // The value must be a decimal int, optionally led by spaces and one sign, with nothing after it.
  // Trailing whitespace, hex, a doubled sign, blank text, child elements, 2147483648 or no
  // originalSize at all make the document Unreadable with fullSize 0. The minimum is written
  // -2147483647 - 1 because the literal 2147483648 does not fit an int.
  const Case cases[] = {
      {sized("20480"), FeedReadResult::Ok, 20480},
      {sized("  42"), FeedReadResult::Ok, 42},
      {sized("+7"), FeedReadResult::Ok, 7},
      {sized("-3"), FeedReadResult::Ok, -3},
      {sized("0"), FeedReadResult::Ok, 0},
      {sized("2147483647"), FeedReadResult::Ok, 2147483647},
      {sized("-2147483648"), FeedReadResult::Ok, -2147483647 - 1},
      {sized("2147483648"), FeedReadResult::Unreadable, 0},
      {sized("42 "), FeedReadResult::Unreadable, 0},
      {sized("42\n"), FeedReadResult::Unreadable, 0},
      {sized("4x"), FeedReadResult::Unreadable, 0},
      {sized("0x10"), FeedReadResult::Unreadable, 0},
      {sized("+-1"), FeedReadResult::Unreadable, 0},
      {sized(" "), FeedReadResult::Unreadable, 0},
      {sized(""), FeedReadResult::Unreadable, 0},
      {sized("<n>5</n>"), FeedReadResult::Unreadable, 0},
      {"<Lentix><rss><channel>" + Item("<title>A</title><description>a</description>") +
           "</channel></rss></Lentix>",
       FeedReadResult::Unreadable, 0},
      // Taken after the items that come before it.
      {"<Lentix><rss><channel>" + Item("<title>A</title><description>a</description>") +
           "</channel></rss><originalSize>4x</originalSize></Lentix>",
       FeedReadResult::Unreadable, 0},
      // The first originalSize in document order decides; off its place it gives 0.
      {"<Lentix><x><originalSize>9</originalSize></x><originalSize>5</originalSize></Lentix>",
       FeedReadResult::Ok, 0},
      {"<Other><originalSize>5</originalSize><rss><channel>" +
           Item("<title>A</title><description>a</description>") + "</channel></rss></Other>",
       FeedReadResult::Ok, 0},
  };
  for (const Case& c : cases) {
    Outcome outcome = Read(c.document);
    EXPECT_EQ(outcome.result, c.result) << c.document;
    EXPECT_EQ(outcome.fullSize, c.fullSize) << c.document;
    // A bad originalSize is found before any item is taken; a foreign root takes none.
    bool listed = c.result == FeedReadResult::Ok && c.document.starts_with("<Lentix><orig");
    EXPECT_EQ(outcome.titles, listed ? "[A]" : "") << c.document;
  }
}

TEST(ReadFeedDocument, UnreadableDocumentsClearTheList) {
  // All of these must be Unreadable: a cut-short document, an undeclared &nbsp;, a DOCTYPE with an
  // external entity, a windows-1252 declaration, an HTML page without originalSize, an empty file
  // and gzip bytes.
  const std::string cases[] = {
      "<Lentix><originalSize>1</originalSize><rss>",                              // cut short
      Feed(Item("<title>A</title><description>a</description>")).substr(0, 200),  // after an item
      Feed(Item("<title>A&nbsp;B</title><description>a</description>")),
      "<!DOCTYPE Lentix [<!ENTITY e SYSTEM \"/etc/hostname\">]><Lentix><originalSize>1"
      "</originalSize><rss><channel><item><title>&e;</title><description>a</description></item>"
      "</channel></rss></Lentix>",
      "<?xml version='1.0' "
      "encoding='windows-1252'?><Lentix><originalSize>1</originalSize></Lentix>",
      "<html><body>502 Bad Gateway</body></html>",
      "",
      std::string("\x1f\x8b\x08\0\0\0\0\0", 8),  // still compressed
  };
  for (const std::string& document : cases) {
    Outcome outcome = Read(document);
    EXPECT_EQ(outcome.result, FeedReadResult::Unreadable) << document;
    // A failed read leaves the list empty, not holding the stale item.
    EXPECT_EQ(outcome.titles, "") << document;
  }
}

// The unclosed rss is closed by </Lentix> on the third line.
TEST(ReadFeedDocument, UnreadableSaysWhy) {
  TempDir dir;
  WriteFileBytes(dir / "feed.xml", "<Lentix>\n<originalSize>1</originalSize>\n<rss></Lentix>");
  FeedItemList items;
  int fullSize = 0;
  const FeedRead read = ReadFeedDocument((dir / "feed.xml").string(), fullSize, items);
  ASSERT_EQ(read.result, FeedReadResult::Unreadable);
  // The cause is the path, a colon and the parser's message with the line and column.
  EXPECT_EQ(read.cause, (dir / "feed.xml").string() + ": mismatched tag at line 3, column 8");
}

// Missing differs from Unreadable in that neither fullSize nor the list is touched.
TEST(ReadFeedDocument, MissingFileLeavesEverythingAsItWas) {
  TempDir dir;
  FeedItemList items;
  items.Append(std::make_unique<TMyRSSitem>("kept", "kept"));
  int fullSize = 77;
  EXPECT_EQ(ReadFeedDocument((dir / "none.xml").string(), fullSize, items).result,
            FeedReadResult::Missing);
  EXPECT_EQ(fullSize, 77);
  ASSERT_EQ(items.Count(), 1u);
  EXPECT_EQ(items.TitleAt(0), "kept");
}

// The second pass must replace the first pass's item rather than append to it.
TEST(ReadFeedDocument, ReadingTwiceGivesTheSameListAndConvertsTheItems) {
  TempDir dir;
  WriteFileBytes(dir / "feed.xml",
                 Feed(Item("<title>A &lt;b&gt;bold&lt;/b&gt;</title><description><![CDATA[<p>Hello "
                           "<i>world</i></p>]]></description>")));
  FeedItemList items;
  int fullSize = 0;
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(ReadFeedDocument((dir / "feed.xml").string(), fullSize, items).result,
              FeedReadResult::Ok);
    ASSERT_EQ(items.Count(), 1u);
    // The expected item is built from the decoded strings, so any conversion TMyRSSitem applies
    // appears on both sides of each comparison.
    TMyRSSitem expected("A <b>bold</b>", "<p>Hello <i>world</i></p>");
    EXPECT_EQ(items.TitleAt(0), expected.Title());
    EXPECT_EQ(items.ItemAt(0).Title(), expected.Title());
    EXPECT_EQ(items.ItemAt(0).Description(), expected.Description());
    EXPECT_EQ(fullSize, 20480);
  }
}

}  // namespace

}  // namespace lentix::test
