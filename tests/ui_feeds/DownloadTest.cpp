/*
 * Drives feed downloads through the screens against a loopback TestHttpServer that plays scripted
 * replies. Each test checks the savings label, the progress bar, the dialogs shown, the logged
 * causes, the offline copy, the staging file and the reading screen. A test writes settings with
 * Configure and then calls DownloadFeed(0), which downloads News, the first feed. Loops call
 * DeleteScreens before configuring the next case. Failed downloads must leave the previous copy of
 * News byte for byte.
 */
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <filesystem>
#include <iterator>

#include "app/Forms.h"
#include "codec/ReplyCodec.h"
#include "feeds/OfflineCopy.h"
#include "feeds/Unit2.h"
#include "reading/Unit5.h"
#include "support/CauseCapture.h"
#include "support/TestHttpServer.h"
#include "ui_feeds/DownloadFixture.h"

namespace lentix::test {
namespace {

namespace fs = std::filesystem;

TEST_F(DownloadTest, SavingsReportOfAnUncompressedReplyWithItsCost) {
  // 5120 bytes are received (5.0 KB) while the document states 20480 (20.0 KB). At 0.02 per KB
  // that costs 0.1 and 0.4, and the progress maximum is 5120 × 1.1 = 5632.
  const std::string document = DocumentOfSize(5120, 20480);
  ASSERT_EQ(document.size(), 5120u);
  TestHttpServer server(ScriptedReply::Whole(ReplyWithLength(document)));
  Configure(server, "0.02");
  DownloadFeed(0);

  EXPECT_TRUE(dialogs_.Shown().empty());
  EXPECT_EQ(Form2->Label1->text(), "Kb 5.0/20.0 cost 0.1/0.4");
  EXPECT_EQ(device_.connectArguments, std::vector<int>{5000});
  EXPECT_EQ(Form2->ProgressBar1->maximum(), 5632);
  EXPECT_EQ(Form2->ProgressBar1->value(), 5632);
  EXPECT_EQ(ReadFileBytes(Copy("News")), document);
  EXPECT_FALSE(fs::exists(TmpInFile()));
  EXPECT_TRUE(Form5->isVisible());
  EXPECT_EQ(Form5->Items().Count(), 1u);
}

TEST_F(DownloadTest, FullSizeComesFromTheTrailerUnlessTheDocumentGivesOne) {
  struct Case {
    const char* name;
    std::string reply;
    QString label;
  };
  // originalSize 0: the trailer's 10240 bytes; chunked: no trailer read, no full size.
  const std::string gzipped = Gzip(DocumentOfSize(10240, 0));
  // The received size is formatted with one decimal, as the label does.
  const QString received = QString::number(gzipped.size() / 1024.0, 'f', 1);
  const std::vector<Case> cases = {
      {"length and trailer", ReplyWithLength(gzipped), "Kb " + received + "/10.0"},
      {"length, document size wins", ReplyWithLength(Gzip(DocumentOfSize(10240, 3072))),
       "Kb " + QString::number(Gzip(DocumentOfSize(10240, 3072)).size() / 1024.0, 'f', 1) + "/3.0"},
      {"chunked", ChunkedReply({gzipped.substr(0, 100), gzipped.substr(100)}),
       "Kb " + received + "/0.0"},
  };
  for (const Case& c : cases) {
    TestHttpServer server(ScriptedReply::Whole(c.reply));
    Configure(server);
    DownloadFeed(0);
    EXPECT_EQ(Form2->Label1->text(), c.label) << c.name;
    EXPECT_TRUE(dialogs_.Shown().empty()) << c.name;
    DeleteScreens();
    fs::remove_all(folder_ / "oldRSS");  // no offline question for the next case
  }
}

TEST_F(DownloadTest, ProgressBarRangeFollowsTheContentLength) {
  struct Case {
    std::string reply;
    int maximum;
  };
  // 1000 gives 1100. 15 gives 16.5, which is rounded to the even 16. A chunked reply has no length
  // and falls back to 2000.
  const std::vector<Case> cases = {
      {ReplyWithLength(std::string(1000, 'x')), 1100},
      {ReplyWithLength(std::string(15, 'x')), 16},
      {ChunkedReply({std::string(3000, 'x')}), 2000},
  };
  for (const Case& c : cases) {
    TestHttpServer server(ScriptedReply::Whole(c.reply));
    Configure(server);
    DownloadFeed(0);
    EXPECT_EQ(Form2->ProgressBar1->maximum(), c.maximum);
    // After a finished download, the bar stands at its maximum.
    EXPECT_EQ(Form2->ProgressBar1->value(), c.maximum);
    DeleteScreens();
  }
  // Each reply was no feed document.
  EXPECT_EQ(dialogs_.Texts(), std::vector<QString>(3, "error reading feeds RSS"));
}

TEST_F(DownloadTest, RefusedConnectionShowsTheClientsErrorAndChangesNoFile) {
  const std::string previous = WritePreviousCopy();
  // The settings are written by hand so that the site points at a port that refuses connections,
  // with no server involved.
  WriteSettings("[sito]\r\nurl=http://127.0.0.1:" + std::to_string(RefusedPort()) +
                "/\r\n[urls]\r\nNews=http://feeds.example/news\r\n");
  CreateScreens();
  DownloadFeed(0);
  ASSERT_EQ(dialogs_.Shown().size(), 2u);  // the question about the copy, then the error
  EXPECT_EQ(dialogs_.Shown()[1].kind, ShownBox::Kind::Error);
  EXPECT_FALSE(dialogs_.Shown()[1].text.isEmpty());
  // The label still shows the start of the download, because no figures were ever set.
  EXPECT_EQ(Form2->Label1->text(), "downloading.... News");
  EXPECT_EQ(ReadFileBytes(Copy("News")), previous);
  EXPECT_FALSE(fs::exists(TmpInFile()));
  EXPECT_FALSE(Form5->isVisible());
}

TEST_F(DownloadTest, ErrorPageKeepsThePreviousCopy) {
  const std::string previous = WritePreviousCopy();
  const std::string page = "<html><body><h1>502 Bad Gateway</h1></body></html>";
  TestHttpServer server(ScriptedReply::Whole(ReplyWithLength(page, "502 Bad Gateway")));
  Configure(server);
  DownloadFeed(0);
  ASSERT_EQ(dialogs_.Shown().size(), 2u);
  EXPECT_EQ(dialogs_.Shown()[1].text, "error reading feeds RSS");
  EXPECT_EQ(ReadFileBytes(Copy("News")), previous);
  // The reply body remains in the staging file even though the copy was not replaced.
  EXPECT_EQ(ReadFileBytes(TmpInFile()), page);
  EXPECT_EQ(Form2->Label1->text(), "downloading.... News");
  EXPECT_FALSE(Form5->isVisible());
  EXPECT_EQ(Form5->Items().Count(), 0u);
}

// Each failed download shows the design's fixed text and reports its cause, naming the feed.
TEST_F(DownloadTest, AFailedDownloadShowsTheFixedTextAndReportsItsCause) {
  struct Case {
    const char* name;
    std::string reply;
    QString shown;
    std::string cause;
  };
  const std::string gzipped = Gzip(FeedDocument(1, {{"Title", "Text"}}));
  const std::vector<Case> cases = {
      {"server error status",
       ReplyWithLength("<html><body><h1>502 Bad Gateway</h1></body></html>", "502 Bad Gateway"),
       "error reading feeds RSS", "no originalSize element"},
      {"truncated gzip", ReplyWithLength(gzipped.substr(0, gzipped.size() / 2)),
       "error reading feeds RSS", "the reply ends inside a gzip member; "},
      {"damaged gzip", ReplyWithLength(gzipped.substr(0, 10) + std::string(40, '\xff')),
       "error reading feeds RSS", "the reply's gzip data is damaged; "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string previous = WritePreviousCopy();
    TestHttpServer server(ScriptedReply::Whole(c.reply));
    Configure(server);
    // Dialogs pile up across cases, so the count is taken from a baseline.
    const std::size_t shownBefore = dialogs_.Shown().size();
    // Collects the cause lines logged during the download, one per failure.
    const CauseCapture causes;
    DownloadFeed(0);
    // The question about the copy, then the fixed text.
    ASSERT_EQ(dialogs_.Shown().size(), shownBefore + 2);
    EXPECT_EQ(dialogs_.Shown().back().text, c.shown);
    ASSERT_EQ(causes.lines.size(), 1u);
    EXPECT_TRUE(causes.lines[0].starts_with("lentix: download of News: ")) << causes.lines[0];
    EXPECT_NE(causes.lines[0].find(c.cause), std::string::npos) << causes.lines[0];
    EXPECT_EQ(ReadFileBytes(Copy("News")), previous);
  }
}

TEST_F(DownloadTest, ReplyInflatingPastTheLimitTakesTheErrorPathAndKeepsThePreviousCopy) {
  const std::string previous = WritePreviousCopy();
  // 65 members of 1 MiB of blanks each: a few kilobytes that inflate past 64 MiB.
  const std::string member = Gzip(std::string(1 << 20, ' '));
  std::string bomb;
  for (int i = 0; i < 65; ++i) {
    bomb += member;
  }
  TestHttpServer server(ScriptedReply::Whole(ReplyWithLength(bomb)));
  Configure(server);
  const CauseCapture causes;
  DownloadFeed(0);
  ASSERT_EQ(dialogs_.Shown().size(), 2u);
  // This failure shows "errore", unlike the other failures, which show the feed reading text.
  EXPECT_EQ(dialogs_.Shown()[1].text, "errore");
  EXPECT_EQ(causes.lines,
            std::vector<std::string>{"lentix: download of News: the reply inflates beyond 64 MiB"});
  EXPECT_EQ(ReadFileBytes(Copy("News")), previous);
  // No staging file is left behind: the folder holds the copy alone.
  EXPECT_EQ(
      std::distance(fs::directory_iterator(Copy("News").parent_path()), fs::directory_iterator{}),
      1);
  EXPECT_FALSE(Form5->isVisible());
}

TEST_F(DownloadTest, ReplyIsStoredUnderTheFeedItWasRequestedFor) {
  // The reply arrives in 64-byte pieces every 5 ms, so the download is still running when the
  // selection changes.
  TestHttpServer server(ScriptedReply::Pieces(ReplyWithLength(FeedDocument(1, {{"N", "n"}})), 64,
                                              std::chrono::milliseconds(5)));
  Configure(server);
  Form2->editurl->setCurrentRow(0);
  Form2->Button1->click();
  Form2->editurl->setCurrentRow(1);  // the user looks at another feed meanwhile
  // WaitUntil polls until the reading screen appears, which marks the end of the download.
  ASSERT_TRUE(WaitUntil([] { return Form5->isVisible(); }));
  EXPECT_TRUE(fs::exists(Copy("News")));
  EXPECT_FALSE(fs::exists(Copy("Sport")));
}

TEST_F(DownloadTest, AnsweringYesDownloadsAgainAndReplacesTheCopy) {
  WritePreviousCopy();
  const std::string fresh = FeedDocument(1, {{"Today", "new"}});
  TestHttpServer server(ScriptedReply::Whole(ReplyWithLength(Gzip(fresh))));
  Configure(server);
  DownloadFeed(0);
  // Answering Yes gives exactly one request, and the copy holds the inflated document, not the
  // gzip bytes.
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(ReadFileBytes(Copy("News")), fresh);
  ASSERT_EQ(Form5->Items().Count(), 1u);
  EXPECT_EQ(Form5->Items().TitleAt(0), "Today");
}

// Through the screens: the server says it speaks repeat downloads, the next request names the copy,
// a delta (226) and then "unchanged" (304) each leave the copy a full download would, and the
// savings text counts the bytes that came.
TEST_F(DownloadTest, RepeatDownloadsCostOnlyWhatChanged) {
  const std::string first = FeedDocument(40960, {{"Monday", "news of monday"}});
  const std::string second =
      FeedDocument(40960, {{"Tuesday", "news of tuesday"}, {"Monday", "news of monday"}});
  const std::string delta = CompressDelta(second, first);
  const std::string plain = ReplyWithLength(Gzip(first));
  // The first reply gains the header line "L: 1", spliced in at byte 17. The second reply is a
  // delta answered with 226, and the third is a bare 304.
  TestHttpServer server({ScriptedReply::Whole(plain.substr(0, 17) + "L: 1\r\n" + plain.substr(17)),
                         ScriptedReply::Whole(ReplyWithLength(delta, "226 IM Used")),
                         ScriptedReply::Whole("HTTP/1.1 304 Not Modified\r\n\r\n")});
  Configure(server);
  DownloadFeed(0);
  EXPECT_EQ(ReadFileBytes(Copy("News")), first);
  dialogs_.AnswerAsk(Dialogs::Answer::Yes);
  DownloadFeed(0);
  EXPECT_EQ(ReadFileBytes(Copy("News")), second);
  const QString deltaKb = QString::number(static_cast<double>(delta.size()) / 1024, 'f', 1);
  // The delta's own size is shown as received, against the stated 40960 bytes (40.0).
  EXPECT_EQ(Form2->Label1->text(), "Kb " + deltaKb + "/40.0");
  dialogs_.AnswerAsk(Dialogs::Answer::Yes);
  DownloadFeed(0);
  EXPECT_EQ(ReadFileBytes(Copy("News")), second);
  // A 304 brings no bytes, so the label shows 0.0 and the copy is unchanged.
  EXPECT_EQ(Form2->Label1->text(), "Kb 0.0/40.0");
  ASSERT_EQ(Form5->Items().Count(), 2u);
  EXPECT_EQ(Form5->Items().TitleAt(0), "Tuesday");

  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  const std::string host = "Host: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n";
  // The first request ends at Host with no L header. Later requests add "L:" with the tag of the
  // copy held at that moment.
  EXPECT_TRUE(requests[0].ends_with(host + "\r\n")) << requests[0];
  EXPECT_TRUE(requests[1].ends_with(host + "L:" + CopyTag(first) + "\r\n\r\n")) << requests[1];
  EXPECT_TRUE(requests[2].ends_with(host + "L:" + CopyTag(second) + "\r\n\r\n")) << requests[2];
  // No step of the three downloads may show either failure text.
  for (const QString& text : dialogs_.Texts()) {
    EXPECT_FALSE(text == "errore" || text == "error reading feeds RSS");
  }
}

}  // namespace
}  // namespace lentix::test
