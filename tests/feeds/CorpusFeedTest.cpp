/*
 * Runs ReadFeedDocument over real RSS 2.0 channels from the test data. Each channel is wrapped by
 * WrapInLentix with its own byte length as originalSize and written to a temporary file that every
 * case overwrites. For each channel it checks that the read succeeds, that fullSize comes back as
 * that byte length, the item count, the first and last titles, and that no listed item has an
 * empty description.
 */
#include <gtest/gtest.h>

#include <string>

#include "FeedFixtures.h"
#include "feeds/FeedDocument.h"
#include "support/SourcePath.h"
#include "support/TempDir.h"

namespace lentix::test {

namespace {

using lentix::test::ReadFileBytes;
using lentix::test::SourceDir;
using lentix::test::TempDir;
using lentix::test::WrapInLentix;
using lentix::test::WriteFileBytes;

// Real RSS 2.0 channels (tests/data/feeds/SOURCES.md), wrapped as the server sends them.
TEST(CorpusFeeds, TitlesAndCounts) {
  // count is the number of items listed once untitled or undescribed items are left out; first and
  // last are the titles expected at index 0 and count - 1.
  struct Case {
    const char* file;
    std::size_t count;
    std::string first;
    std::string last;
  };
  const Case cases[] = {
      {"feedjira2009__AListApart.xml", 2, "Elevate Web Design at the University Level",
       "Brighter Horizons for Web Education"},
      {"feedreader__Rss20Reuters.xml", 10,
       "Iraq says deal reached over withdrawal of Turkish forces from Bashiqa",
       "Syrian rebels deny report of ceasefire near Damascus"},
      // ISO-8859-1, read as declared.
      {"feedreader__Rss20FinanzenNet.xml", 15, "NVIDIA Buy",
       "Fidelity National Information Services Outperform"},
      // Four items have an empty title element and are left out.
      {"nnw__manton.rss", 6, "Instagram hits 400 million users", "Wrap-up thoughts on the TV web"},
      {"rssparser__guardian.rss", 55,
       "Trump State of the Union address promised unity but emphasized discord",
       "Earth's ultimate yogis \xE2\x80\x93 in pictures"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    std::string rss = ReadFileBytes(SourceDir() / "tests/data/feeds" / c.file);
    // Giving the RSS byte length as originalSize ties the fullSize check to this exact file.
    WriteFileBytes(dir / "feed.xml", WrapInLentix(rss, static_cast<long>(rss.size())));
    FeedItemList items;
    int fullSize = 0;
    const FeedRead read = ReadFeedDocument((dir / "feed.xml").string(), fullSize, items);
    ASSERT_EQ(read.result, FeedReadResult::Ok) << c.file << ": " << read.cause;
    EXPECT_EQ(fullSize, static_cast<int>(rss.size())) << c.file;
    // An assertion rather than an expectation, so TitleAt(c.count - 1) is never reached with fewer
    // items than expected.
    ASSERT_EQ(items.Count(), c.count) << c.file;
    EXPECT_EQ(items.TitleAt(0), c.first) << c.file;
    EXPECT_EQ(items.TitleAt(c.count - 1), c.last) << c.file;
    for (std::size_t i = 0; i < items.Count(); ++i) {
      EXPECT_FALSE(items.ItemAt(i).Description().empty()) << c.file << " item " << i;
    }
  }
}

}  // namespace

}  // namespace lentix::test
