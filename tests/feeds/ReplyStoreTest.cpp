/*
 * Tests StoreFeedReply, which takes a server reply (gzip or plain), decodes it into the oldRSS
 * copy for a feed name and reads that copy into the item list. A readable reply replaces the
 * earlier copy with quote references replaced and line ends made LF. An unreadable reply, one with
 * the wrong item count, an oversized inflation or a bad name leaves the earlier copy as it was.
 * The fixture sets the program folder to a temporary directory and seeds the list with a stale
 * item, showing whether the list was refilled or cleared. OfflineFiles lists oldRSS, so tests can
 * see that no staging file remains beside the copy.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FeedFixtures.h"
#include "config/ProgramFolder.h"
#include "feeds/OfflineCopy.h"
#include "feeds/ReplyStore.h"
#include "support/TempDir.h"

namespace lentix::test {

namespace {

using lentix::test::GzipBytes;
using lentix::test::ReadFileBytes;
using lentix::test::TempDir;
using lentix::test::WriteFileBytes;

const std::string kDocument =
    "<?xml version=\"1.0\"?>\r\n<Lentix><originalSize>20480</originalSize>\r\n<rss><channel>"
    "<item><title>It&#x92;s</title><description>a</description></item>"
    "</channel></rss></Lentix>";
// kDocument as stored: &#x92; becomes an apostrophe, CR LF becomes LF and a final LF is added.
const std::string kStoredDocument =
    "<?xml version=\"1.0\"?>\n<Lentix><originalSize>20480</originalSize>\n<rss><channel>"
    "<item><title>It's</title><description>a</description></item>"
    "</channel></rss></Lentix>\n";
// Distinct content that shows whether a store replaced the copy.
const std::string kGoodOldCopy = "<Lentix>the previous good copy</Lentix>\n";

class StoreFeedReplyTest : public ::testing::Test {
 protected:
  StoreFeedReplyTest() {
    SetProgramFolder(dir_.Folder());
    items_.Append(std::make_unique<TMyRSSitem>("stale", "stale"));
  }
  void KeepAnOldCopy(const std::string& name) {
    EnsureOfflineFolder();
    WriteFileBytes(OfflineCopyPath(name), kGoodOldCopy);
  }
  // oldRSS holds exactly these files.
  std::string OfflineFiles() {
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(OfflineFolder())) {
      names += "[" + entry.path().filename().string() + "]";
    }
    return names;
  }

  TempDir dir_;
  FeedItemList items_;
  // -1 shows whether a store wrote fullSize.
  int fullSize_ = -1;
};

TEST_F(StoreFeedReplyTest, AReadableReplyBecomesTheCopy) {
  // The same document sent compressed and plain must be stored as identical bytes.
  for (const std::string& reply : {GzipBytes(kDocument), kDocument}) {
    KeepAnOldCopy("News");
    ASSERT_EQ(StoreFeedReply(reply, "News", fullSize_, items_).result, FeedReadResult::Ok);
    EXPECT_EQ(ReadFileBytes(OfflineCopyPath("News")), kStoredDocument);
    EXPECT_EQ(OfflineFiles(), "[News.xml]");
    // The raw-reply file is gone after a success; the unreadable case keeps it.
    EXPECT_FALSE(std::filesystem::exists(TmpInFilePath()));
    EXPECT_EQ(fullSize_, 20480);
    ASSERT_EQ(items_.Count(), 1u);
    EXPECT_EQ(items_.TitleAt(0), "It's");
  }
}

TEST_F(StoreFeedReplyTest, AUtf16ReplyIsReadAsItIs) {
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<Lentix><originalSize>"
                            "7</originalSize><rss><channel><item><title>T</title><description>d"
                            "</description></item></channel></rss></Lentix>\r\n")) {
    // Each ASCII byte followed by a zero byte, after the FF FE mark, gives UTF-16LE.
    utf16 += {c, '\0'};
  }
  ASSERT_EQ(StoreFeedReply(GzipBytes(utf16), "News", fullSize_, items_).result, FeedReadResult::Ok);
  // UTF-16 is stored byte for byte: its CR LF pairs are kept, and no final LF is added.
  EXPECT_EQ(ReadFileBytes(OfflineCopyPath("News")), utf16);
  EXPECT_EQ(fullSize_, 7);
  ASSERT_EQ(items_.Count(), 1u);
  EXPECT_EQ(items_.TitleAt(0), "T");
}

TEST_F(StoreFeedReplyTest, AnUnreadableReplyKeepsThePreviousCopy) {
  const std::string errorPage = "<html><body>502 Bad Gateway&nbsp;</body></html>";
  for (const std::string& reply :
       {errorPage, GzipBytes(errorPage), GzipBytes(kDocument).substr(0, 60)}) {
    KeepAnOldCopy("News");
    const FeedRead read = StoreFeedReply(reply, "News", fullSize_, items_);
    EXPECT_EQ(read.result, FeedReadResult::Unreadable);
    EXPECT_FALSE(read.cause.empty());
    EXPECT_EQ(ReadFileBytes(OfflineCopyPath("News")), kGoodOldCopy);
    EXPECT_EQ(OfflineFiles(), "[News.xml]");
    EXPECT_EQ(ReadFileBytes(TmpInFilePath()), reply) << "tmpinfile keeps the raw reply";
    // The list is emptied rather than left holding the stale item.
    EXPECT_EQ(items_.Count(), 0u);
  }
}

// A reply that must hold a given number of items (one article) is unreadable with any other
// number, and replaces nothing; with that number it is stored as any reply.
TEST_F(StoreFeedReplyTest, AReplyWithAnotherNumberOfItemsThanAskedKeepsThePreviousCopy) {
  const std::string twoItems =
      "<Lentix><originalSize>9</originalSize><rss><channel>"
      "<item><title>A</title><description>a</description></item>"
      "<item><title>B</title><description>b</description></item>"
      "</channel></rss></Lentix>";
  for (const std::size_t wanted : {std::size_t{1}, std::size_t{3}}) {
    KeepAnOldCopy("News");
    // The last argument is the number of items the reply must hold.
    const FeedRead read = StoreFeedReply(GzipBytes(twoItems), "News", fullSize_, items_, wanted);
    EXPECT_EQ(read.result, FeedReadResult::Unreadable);
    // The cause names the number of items actually found.
    EXPECT_NE(read.cause.find("holds 2 items"), std::string::npos) << read.cause;
    EXPECT_EQ(ReadFileBytes(OfflineCopyPath("News")), kGoodOldCopy);
    EXPECT_EQ(OfflineFiles(), "[News.xml]");
    EXPECT_EQ(items_.Count(), 0u);
  }
  EXPECT_EQ(StoreFeedReply(GzipBytes(twoItems), "News", fullSize_, items_, 2).result,
            FeedReadResult::Ok);
  // With the matching count the plain document is stored, plus a final LF.
  EXPECT_EQ(ReadFileBytes(OfflineCopyPath("News")), twoItems + "\n");
}

TEST_F(StoreFeedReplyTest, AnUnreadableFirstReplyLeavesNoCopy) {
  EXPECT_EQ(StoreFeedReply("not xml", "News", fullSize_, items_).result,
            FeedReadResult::Unreadable);
  // oldRSS exists but holds nothing: neither a copy nor a staging file is left.
  EXPECT_EQ(OfflineFiles(), "");
}

TEST_F(StoreFeedReplyTest, ABombFailsAndKeepsThePreviousCopy) {
  KeepAnOldCopy("News");
  std::string member = GzipBytes(std::string(1 << 20, ' '));
  std::string bomb;
  // 65 members of 1 MiB come to one MiB over the 64 MiB limit, which surfaces as a runtime_error
  // instead of a result.
  for (int i = 0; i < 65; ++i) {
    bomb += member;
  }
  try {
    StoreFeedReply(bomb, "News", fullSize_, items_);
    ADD_FAILURE() << "a bomb was stored";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), "the reply inflates beyond 64 MiB");
  }
  EXPECT_EQ(ReadFileBytes(OfflineCopyPath("News")), kGoodOldCopy);
  EXPECT_EQ(OfflineFiles(), "[News.xml]");
}

TEST_F(StoreFeedReplyTest, AFeedNameWithSlashesStaysInsideTheFolder) {
  // Slashes in the name are encoded, so the copy lands inside oldRSS.
  ASSERT_EQ(StoreFeedReply(kDocument, "../../escape", fullSize_, items_).result,
            FeedReadResult::Ok);
  EXPECT_EQ(OfflineFiles(), "[..%2F..%2Fescape.xml]");
}

// The staging file's name does not grow with the feed's: every name whose copy can exist is
// stored; one byte more and the copy's own name is too long, an error with its cause.
TEST_F(StoreFeedReplyTest, NamesUpToTheLongestFileNameAreStored) {
  // With ".xml" these names give file names of 250 to 255 bytes, all of which must be stored.
  for (size_t length : {246u, 247u, 249u, 251u}) {
    const std::string name(length, 'n');
    ASSERT_EQ(StoreFeedReply(kDocument, name, fullSize_, items_).result, FeedReadResult::Ok)
        << length;
    EXPECT_EQ(ReadFileBytes(OfflineCopyPath(name)), kStoredDocument);
  }
  // 252 bytes plus ".xml" is 256 bytes, one past what the copy's name may be.
  const std::string tooLong(252, 'n');
  try {
    StoreFeedReply(kDocument, tooLong, fullSize_, items_);
    ADD_FAILURE() << "stored under a name longer than 255 bytes";
  } catch (const std::filesystem::filesystem_error& error) {
    EXPECT_EQ(error.code(), std::errc::filename_too_long) << error.what();
  }
  // Only the four stored copies remain, so the failed store left no staging file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(OfflineFolder()),
                          std::filesystem::directory_iterator()),
            4);
}

TEST_F(StoreFeedReplyTest, ANameWithANulByteIsAnErrorAndTouchesNothing) {
  KeepAnOldCopy("News");
  try {
    // The explicit length keeps the embedded NUL and the byte after it in the name.
    StoreFeedReply(kDocument, std::string("News\0x", 6), fullSize_, items_);
    ADD_FAILURE() << "stored a name holding a NUL byte";
  } catch (const std::invalid_argument& error) {
    EXPECT_NE(std::string(error.what()).find("NUL"), std::string::npos) << error.what();
  }
  EXPECT_EQ(OfflineFiles(), "[News.xml]");
  EXPECT_EQ(ReadFileBytes(OfflineCopyPath("News")), kGoodOldCopy);
  EXPECT_FALSE(std::filesystem::exists(TmpInFilePath()));
}

TEST_F(StoreFeedReplyTest, FileSystemFailuresAreErrorsWithTheirCause) {
  // A regular file named oldRSS blocks creating the folder, and the error must mention that path.
  WriteFileBytes(dir_ / "oldRSS", "a file where the folder should be");
  try {
    StoreFeedReply(kDocument, "News", fullSize_, items_);
    ADD_FAILURE() << "stored without a folder";
  } catch (const std::filesystem::filesystem_error& error) {
    EXPECT_NE(std::string(error.what()).find("oldRSS"), std::string::npos) << error.what();
  }
}

}  // namespace

}  // namespace lentix::test
