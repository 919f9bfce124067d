// Replies to a request that names the held copy, through the screens and a server on loopback:
// only the status that means it keeps the copy as current, every other answer is a failed
// download that leaves the copy and its date alone, and a delta or dictionary that cannot be used
// leads to one more request.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/Forms.h"
#include "codec/ReplyCodec.h"
#include "feeds/Unit2.h"
#include "net/HttpClient.h"
#include "reading/Unit5.h"
#include "support/CauseCapture.h"
#include "ui_feeds/DownloadFixture.h"

namespace lentix::test {
namespace {

namespace fs = std::filesystem;

class RepeatReplyTest : public DownloadTest {
 protected:
  RepeatReplyTest()
      : first_(FeedDocument(40960, {{"Monday", LongText("monday")}})),
        second_(FeedDocument(40960,
                             {{"Tuesday", LongText("tuesday")}, {"Monday", LongText("monday")}})) {}

  static std::string LongText(const std::string& day) {
    std::string text = "news of " + day;
    for (int n = 0; n < 60; ++n) {
      text += " item " + std::to_string(n * 31);
    }
    return text;
  }
  // The held copy of News (dated an hour back), a server that has said it speaks repeat
  // downloads, and the settings naming it.
  void HoldCopyFor(const TestHttpServer& server) {
    WritePreviousCopy();
    WriteFileBytes(Copy("News"), first_);
    fs::last_write_time(Copy("News"), kCopyDate);
    std::ofstream(folder_ / "oldRSS" / ".lentix-servers") << server.Address() << '\n';
    Configure(server);
  }
  bool ServerNoted(const TestHttpServer& server) const {
    std::ifstream in(folder_ / "oldRSS" / ".lentix-servers");
    std::string line;
    while (std::getline(in, line)) {
      if (line == server.Address()) {
        return true;
      }
    }
    return false;
  }
  // Taps "scarica" and waits for `replies` replies to end (or the first error).
  void DownloadAnswered(int replies) {
    QSignalSpy done(Form2->HTTPClient, &TLHTTPClientComponent::doneInput);
    QSignalSpy failed(Form2->HTTPClient, &TLHTTPClientComponent::error);
    Form2->editurl->setCurrentRow(0);
    Form2->Button1->click();
    ASSERT_TRUE(WaitUntil([&] { return done.count() >= replies || failed.count() > 0; }))
        << "the replies did not end";
    ASSERT_EQ(failed.count(), 0);
  }
  // The frame with its checksum changed: it decodes, and fails its check.
  static std::string Damaged(std::string frame) {
    frame.back() = static_cast<char>(frame.back() ^ 0x01);
    return frame;
  }
  static std::string Kb(std::size_t bytes) {
    return QString::number(static_cast<double>(bytes) / 1024, 'f', 1).toStdString();
  }
  std::string NamedCopyLine(const TestHttpServer& server) const {
    return "Host: 127.0.0.1:" + std::to_string(server.Port()) + "\r\nL:" + CopyTag(first_) +
           "\r\n\r\n";
  }

  const fs::file_time_type kCopyDate = fs::file_time_type::clock::now() - std::chrono::hours(1);
  const std::string first_;
  const std::string second_;
};

enum class Outcome { NewCopy, Unchanged, Failed };

TEST_F(RepeatReplyTest, EveryStatusAndBodyIsTakenForWhatItIs) {
  const std::string html = "<html><body>Sign in to the hotel network</body></html>";
  const std::vector<std::pair<const char*, std::string>> bodies = {
      {"empty", ""},
      {"gzip", Gzip(second_)},
      {"zstd full", CompressFull(second_)},
      {"zstd delta", CompressDelta(second_, first_)},
      {"HTML", html},
  };
  const std::vector<std::string> statuses = {"200 OK",
                                             "204 No Content",
                                             "226 IM Used",
                                             "302 Found",
                                             "304 Not Modified",
                                             "407 Proxy Authentication Required",
                                             "503 Service Unavailable"};
  const auto expected = [](const std::string& status, const std::string& body) {
    if (status.starts_with("304")) {
      // A 304 ends at its head: bytes after it are no part of the reply.
      return Outcome::Unchanged;
    }
    if ((status.starts_with("200") && body == "gzip") ||
        (status.starts_with("226") && body.starts_with("zstd"))) {
      return Outcome::NewCopy;
    }
    return Outcome::Failed;
  };
  for (const std::string& status : statuses) {
    for (const auto& [bodyName, body] : bodies) {
      SCOPED_TRACE(status + " with " + bodyName + " body");
      TestHttpServer server(ScriptedReply::Whole(ReplyWithLength(body, status)));
      HoldCopyFor(server);
      const std::size_t shownBefore = dialogs_.Shown().size();
      const CauseCapture causes;
      DownloadAnswered(1);
      const std::vector<std::string> requests = server.Requests();
      ASSERT_EQ(requests.size(), 1u);
      EXPECT_TRUE(requests[0].ends_with(NamedCopyLine(server))) << requests[0];
      switch (expected(status, bodyName)) {
        case Outcome::NewCopy:
          EXPECT_EQ(ReadFileBytes(Copy("News")), second_);
          EXPECT_EQ(dialogs_.Shown().size(), shownBefore + 1);  // the question alone
          EXPECT_TRUE(Form5->isVisible());
          break;
        case Outcome::Unchanged:
          EXPECT_EQ(ReadFileBytes(Copy("News")), first_);
          EXPECT_GT(fs::last_write_time(Copy("News")), kCopyDate);
          EXPECT_EQ(dialogs_.Shown().size(), shownBefore + 1);
          EXPECT_TRUE(Form5->isVisible());
          break;
        case Outcome::Failed:
          EXPECT_EQ(ReadFileBytes(Copy("News")), first_);
          EXPECT_EQ(fs::last_write_time(Copy("News")), kCopyDate);
          ASSERT_EQ(dialogs_.Shown().size(), shownBefore + 2);
          EXPECT_EQ(dialogs_.Shown().back().text, "errore");
          ASSERT_EQ(causes.lines.size(), 1u);
          EXPECT_NE(causes.lines[0].find("lentix: download of News: "), std::string::npos)
              << causes.lines[0];
          EXPECT_FALSE(Form5->isVisible());
          break;
      }
      ASSERT_FALSE(HasFailure());
      Form5->hide();
    }
  }
}

// The portal's answer names what went wrong.
TEST_F(RepeatReplyTest, AnEmptyRedirectReportsItsStatus) {
  TestHttpServer server(ScriptedReply::Whole(
      "HTTP/1.1 302 Found\r\nLocation: http://portal.example/\r\nContent-Length: 0\r\n\r\n"));
  HoldCopyFor(server);
  const CauseCapture causes;
  DownloadAnswered(1);
  EXPECT_EQ(causes.lines, std::vector<std::string>{
                              "lentix: download of News: the server answered status 302 with no "
                              "body"});
  EXPECT_EQ(dialogs_.Shown().back().text, "errore");
}

// A delta that fails its checksum is followed at once by one request naming no copy; the full
// reply gives the copy a full download gives, and the savings text counts both replies.
TEST_F(RepeatReplyTest, AFailedDeltaIsFollowedByOneFullDownload) {
  const std::string damaged = Damaged(CompressDelta(second_, first_));
  const std::string full = CompressFull(second_);
  TestHttpServer server({ScriptedReply::Whole(ReplyWithLength(damaged, "226 IM Used")),
                         ScriptedReply::Whole(ReplyWithLength(full, "226 IM Used"))});
  HoldCopyFor(server);
  const std::size_t shownBefore = dialogs_.Shown().size();
  const CauseCapture causes;
  DownloadAnswered(2);
  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_TRUE(requests[0].ends_with(NamedCopyLine(server))) << requests[0];
  EXPECT_TRUE(requests[1].ends_with(std::to_string(server.Port()) + "\r\nL:-\r\n\r\n"))
      << requests[1];
  EXPECT_EQ(ReadFileBytes(Copy("News")), second_);
  EXPECT_EQ(dialogs_.Shown().size(), shownBefore + 1);  // the question alone
  EXPECT_TRUE(Form5->isVisible());
  EXPECT_EQ(Form2->Label1->text().toStdString(),
            "Kb " + Kb(damaged.size() + full.size()) + "/40.0");
  ASSERT_EQ(causes.lines.size(), 1u);
  EXPECT_TRUE(causes.lines[0].starts_with(
      "lentix: download of News: the delta does not decode against the held copy: "))
      << causes.lines[0];
  EXPECT_TRUE(causes.lines[0].ends_with("; asking once more")) << causes.lines[0];
  EXPECT_TRUE(ServerNoted(server));
}

// The way back is taken once: a second bad delta is a failed download, not a loop.
TEST_F(RepeatReplyTest, TheWayBackIsTakenOnce) {
  const std::string damaged = Damaged(CompressDelta(second_, first_));
  TestHttpServer server(ScriptedReply::Whole(ReplyWithLength(damaged, "226 IM Used")));
  HoldCopyFor(server);
  const std::size_t shownBefore = dialogs_.Shown().size();
  DownloadAnswered(2);
  EXPECT_EQ(server.Requests().size(), 2u);
  ASSERT_EQ(dialogs_.Shown().size(), shownBefore + 2);  // the question, then the failure
  EXPECT_EQ(dialogs_.Shown().back().text, "errore");
  EXPECT_EQ(ReadFileBytes(Copy("News")), first_);
  EXPECT_EQ(fs::last_write_time(Copy("News")), kCopyDate);
}

// A full reply naming a dictionary this reader lacks: the server's note goes, the same download
// asks plainly at once, and the plain gzip reply is taken.
TEST_F(RepeatReplyTest, AnUnknownDictionaryMakesTheReaderAskPlainly) {
  std::string foreign = CompressFull(second_);
  foreign[5 + ((foreign[4] & 0x20) != 0 ? 0 : 1)] ^= 0x01;
  const std::string gzip = Gzip(second_);
  TestHttpServer server({ScriptedReply::Whole(ReplyWithLength(foreign, "226 IM Used")),
                         ScriptedReply::Whole(ReplyWithLength(gzip))});
  HoldCopyFor(server);
  const CauseCapture causes;
  DownloadAnswered(2);
  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_TRUE(requests[0].ends_with(NamedCopyLine(server))) << requests[0];
  EXPECT_TRUE(requests[1].ends_with(std::to_string(server.Port()) + "\r\n\r\n")) << requests[1];
  EXPECT_EQ(ReadFileBytes(Copy("News")), second_);
  EXPECT_FALSE(ServerNoted(server));
  EXPECT_EQ(Form2->Label1->text().toStdString(),
            "Kb " + Kb(foreign.size() + gzip.size()) + "/40.0");
  ASSERT_EQ(causes.lines.size(), 1u);
  EXPECT_NE(causes.lines[0].find("compressed with dictionary 1787278457"), std::string::npos)
      << causes.lines[0];
}

// Only a server naming the dictionary this reader holds is told about copies.
TEST_F(RepeatReplyTest, AServerIsNotedOnlyForTheDictionaryItNames) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"L: 1\r\n", true}, {"L: 2\r\n", false}, {"L: \r\n", false}, {"", false}};
  for (const auto& [line, noted] : cases) {
    SCOPED_TRACE(line);
    const std::string plain = ReplyWithLength(Gzip(first_));
    TestHttpServer server(ScriptedReply::Whole(plain.substr(0, 17) + line + plain.substr(17)));
    Configure(server);
    DownloadFeed(0);
    EXPECT_EQ(ReadFileBytes(Copy("News")), first_);
    EXPECT_EQ(ServerNoted(server), noted);
    fs::remove(Copy("News"));
    Form5->hide();
  }
}

}  // namespace
}  // namespace lentix::test
