#include "feeds/ArticleRequest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/ProgramFolder.h"
#include "feeds/OfflineCopy.h"
#include "support/TempDir.h"

namespace lentix::test {
namespace {

FeedItemList ListOf(const std::vector<std::string>& titles) {
  FeedItemList items;
  for (const std::string& title : titles) {
    items.Append(std::make_unique<TMyRSSitem>(title, "text"));
  }
  return items;
}

// The hash is FNV-1a 32 of the title as the list shows it (the published check values of "" and
// "a" and "foobar"); a title met again is told apart by how many came before it.
TEST(ArticleItemKey, HashOfTheShownTitleAndItsRepeatCount) {
  const FeedItemList items = ListOf({"a", "foobar", "a", "x", "a"});
  const std::string expected[] = {"e40c292c", "bf9cf968", "e40c292c.1", "fd0c5087", "e40c292c.2"};
  for (std::size_t i = 0; i < items.Count(); ++i) {
    EXPECT_EQ(ArticleItemKey(items, i), expected[i]) << i;
  }
  // The title as shown: mark-up converted first, so "<b>a</b>" names the same item as "a".
  EXPECT_EQ(ArticleItemKey(ListOf({"<b>a</b>"}), 0), "e40c292c");
}

// An item keeps its key when other items come and go around it.
TEST(ArticleItemKey, ItemsAddedOrDroppedElsewhereLeaveTheKey) {
  const FeedItemList before = ListOf({"Old", "Story", "Older"});
  const FeedItemList after = ListOf({"New", "Newer", "Story"});
  EXPECT_EQ(ArticleItemKey(before, 1), ArticleItemKey(after, 2));
}

TEST(ArticleQuery, MarkerKeyMarkerThenTheFeedUrlUnchanged) {
  EXPECT_EQ(ArticleQuery("e40c292c.1", "http://feeds.example/a b?x=1&y=2#z"),
            "~e40c292c.1~http://feeds.example/a b?x=1&y=2#z");
}

// The copy sits in oldRSS/ beside the feed's, whatever the feed's name holds, and under a name
// that neither the feed's copy nor another item's has.
TEST(ArticleCopyName, StaysInTheOfflineFolderApartFromTheFeedsCopy) {
  TempDir dir;
  SetProgramFolder(dir.Folder());
  namespace fs = std::filesystem;
  const std::string feeds[] = {"News", "a/../../b", "%2F", ".."};
  for (const std::string& feed : feeds) {
    const fs::path copy = OfflineCopyPath(ArticleCopyName(feed, "e40c292c"));
    EXPECT_EQ(copy.parent_path(), fs::path(OfflineFolder()).parent_path()) << feed;
    EXPECT_NE(copy, fs::path(OfflineCopyPath(feed))) << feed;
    EXPECT_NE(copy, fs::path(OfflineCopyPath(ArticleCopyName(feed, "e40c292c.1")))) << feed;
  }
  EXPECT_EQ(fs::path(OfflineCopyPath(ArticleCopyName("News", "e40c292c"))).filename(),
            "News=e40c292c.xml");
}

TEST(ArticleRefusalCause, StatusAndTheFirstLineOfTheBodyAsPlainText) {
  struct Case {
    int status;
    std::string body;
    std::string cause;
  };
  const std::string prefix = "the server refused the article with status ";
  const Case cases[] = {
      {404, "the item is no longer in the feed\n",
       prefix + "404: the item is no longer in the feed"},
      {502, "", prefix + "502"},
      {422, "not an article:\tlogin page\r\nsecond line",
       prefix + "422: not an article: login page "},
      {500, std::string(300, 'x'), prefix + "500: " + std::string(200, 'x')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ArticleRefusalCause(c.status, c.body), c.cause) << c.status;
  }
}

}  // namespace
}  // namespace lentix::test
