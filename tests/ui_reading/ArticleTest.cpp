// An item's whole article through the real screens and a real server on loopback: the control in
// the item's row, the request, the progress bar, the full text view, the offline copy, the savings
// text, back to the item, failures and the copy read again without a connection.
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/Forms.h"
#include "app/ImageButton.h"
#include "app/ScreenHelpers.h"
#include "codec/ReplyCodec.h"
#include "config/IniFile.h"
#include "feeds/Unit2.h"
#include "net/HttpClient.h"
#include "reading/Unit5.h"
#include "reading/Unit6.h"
#include "support/CauseCapture.h"
#include "support/SourcePath.h"
#include "support/TestHttpServer.h"
#include "ui_reading/ScreensFixture.h"

namespace lentix::test {
namespace {

namespace fs = std::filesystem;

// The feed: an item with a page, one without (the server's sign), another with a page.
const std::string kFeed =
    "<Lentix><originalSize>9000</originalSize><rss version=\"2.0\"><channel>"
    "<item><title>Storm warning</title><description>Winds up to 100 km/h.</description></item>"
    "<item><n/><title>Markets calm</title><description>Nothing moved.</description></item>"
    "<item><title>Bridge reopens</title><description>After two years.</description></item>"
    "</channel></rss></Lentix>";
// FNV-1a 32 of "Storm warning" and of "Bridge reopens".
constexpr char kStormKey[] = "5296e10e";
constexpr char kBridgeKey[] = "507063a2";

// An article's document: the page's HTML was originalSize bytes.
std::string ArticleDocument(const std::string& headline, const std::string& text,
                            int originalSize = 115000) {
  return "<Lentix><originalSize>" + std::to_string(originalSize) +
         "</originalSize><rss version=\"2.0\"><channel><item><title>" + headline +
         "</title><description>" + text + "</description></item></channel></rss></Lentix>";
}

class ArticleTest : public ScreensFixture {
 protected:
  // Settings naming the server and the feed, the screens created, the feed downloaded with the
  // first reply and read; the reading screen is in front.
  void DownloadTheFeed(const TestHttpServer& server, const std::string& language = "") {
    WriteSettings("[sito]\r\nurl=" + server.Address() + "\r\n" +
                  (language.empty() ? "" : "language=" + language + "\r\n") +
                  "\r\n[urls]\r\nNews=http://feeds.example/news?x=1\r\n");
    CreateScreens();
    DownloadFeed(0);
    ASSERT_EQ(Form5->Items().Count(), 3u);
    ASSERT_TRUE(Form5->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form5));
  }
  // The row scrolled into view, where the list shows it.
  static QRect RowRect(int row) {
    const QModelIndex index = Form5->titoli->model()->index(row, 0);
    Form5->titoli->scrollTo(index);
    return Form5->titoli->visualRect(index);
  }
  static QPoint ControlPoint(int row) { return TForm5::ArticleControlRect(RowRect(row)).center(); }
  static QPoint TitlePoint(int row) {
    return {RowRect(row).left() + 100, RowRect(row).center().y()};
  }
  // Taps the row's article control and runs the loop until its reply has ended (for replies that
  // open no view).
  static void TapArticle(int row) {
    QSignalSpy done(Form2->HTTPClient, &TLHTTPClientComponent::doneInput);
    QSignalSpy failed(Form2->HTTPClient, &TLHTTPClientComponent::error);
    QTest::mouseClick(Form5->titoli->viewport(), Qt::LeftButton, {}, ControlPoint(row));
    ASSERT_TRUE(WaitUntil([&] { return done.count() + failed.count() > 0; }))
        << "the reply did not end";
  }
  // Taps the row's article control (then runs afterTap) and runs whileOpen inside the full text
  // view once it shows, then closes the view with its back button. The view opens from the event
  // loop after the handler that got the article has returned, so the check is armed before the
  // tap. False when the view did not open.
  static bool ReadArticle(
      int row, const std::function<void()>& whileOpen,
      const std::function<void()>& afterTap = [] {}) {
    bool opened = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (Form6->isVisible()) {
        poll.stop();
        opened = true;
        whileOpen();
        QTest::mouseClick(Form6->Image3, Qt::LeftButton);
      }
    });
    poll.start(0);
    QTest::mouseClick(Form5->titoli->viewport(), Qt::LeftButton, {}, ControlPoint(row));
    afterTap();
    WaitUntil([&] { return opened && !Form6->isVisible(); });
    return opened;
  }
  std::string Request(const TestHttpServer& server, const std::string& query,
                      const std::string& extraLine = "") const {
    return "GET /core.php?" + query +
           " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n" + extraLine +
           "\r\n";
  }
  fs::path CopyOf(const std::string& key) const {
    return folder_ / "oldRSS" / ("News=" + std::string(key) + ".xml");
  }
};

// The whole road: the tap sends the article request, the progress bar and the savings text are
// the feed choice screen's, the article opens in the full text view (whose scroll buttons move
// it), its copy lies beside the feed's, and back leads to the item it was asked from.
TEST_F(ArticleTest, OneTapDownloadsTheArticleIntoTheFullTextViewAndBackReturnsToTheItem) {
  std::string text = "First paragraph.";
  for (int line = 1; line <= 40; ++line) {
    text += "&lt;br&gt;Line " + std::to_string(line) + " of the article.";
  }
  const std::string article = ArticleDocument("Storm warning: the whole story", text);
  const std::string reply = Gzip(article);
  TestHttpServer server({ScriptedReply::Whole(ReplyWithLength(Gzip(kFeed))),
                         ScriptedReply::Pieces(ReplyWithLength(reply), 200, 0ms)});
  DownloadTheFeed(server);
  QSignalSpy progress(Form2->ProgressBar1, &QProgressBar::valueChanged);

  const QString expectedText =
      QString::fromStdString("Storm warning: the whole story\n=============\nFirst paragraph.");
  QString shown;
  int scrolledDown = -1;
  int scrolledBack = -1;
  QString asked;
  QString itemShown;
  ASSERT_TRUE(ReadArticle(
      0,
      [&] {
        shown = Form6->Memo1->toPlainText();
        QScrollBar* bar = Form6->Memo1->verticalScrollBar();
        QTest::mouseClick(Form6->Image2, Qt::LeftButton);
        scrolledDown = bar->value();
        QTest::mouseClick(Form6->Image1, Qt::LeftButton);
        scrolledBack = bar->value();
      },
      [&] {
        asked = Form2->isVisible() ? Form2->Label1->text() : QString();
        itemShown = Form5->memoHTML->toPlainText();
      }));
  // Asked: the feed choice screen shows what downloads, with its bar, over the item shown.
  EXPECT_EQ(asked, "downloading.... Storm warning");
  EXPECT_EQ(itemShown, "Storm warning\n=============\nWinds up to 100 km/h.");
  EXPECT_TRUE(dialogs_.Shown().empty());
  EXPECT_EQ(server.Requests().at(1),
            Request(server, std::string("~") + kStormKey + "~http://feeds.example/news?x=1"));
  EXPECT_TRUE(shown.startsWith(expectedText)) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith("Line 40 of the article.")) << shown.toStdString();
  EXPECT_EQ(scrolledDown, 2);
  EXPECT_EQ(scrolledBack, 0);

  // The bar went from 0 up through the body to its end, 10 % above the reply's length.
  ASSERT_GE(progress.count(), 2);
  EXPECT_EQ(progress.first().at(0).toInt(), 0);
  EXPECT_EQ(Form2->ProgressBar1->maximum(), qRound(reply.size() * 1.1));
  EXPECT_EQ(Form2->ProgressBar1->value(), Form2->ProgressBar1->maximum());
  // Bytes received against the page's own size.
  EXPECT_EQ(Form2->Label1->text(),
            "Kb " + QString::number(reply.size() / 1024.0, 'f', 1) + "/112.3");
  EXPECT_EQ(ReadFileBytes(CopyOf(kStormKey)), article + "\n");
  EXPECT_TRUE(fs::exists(folder_ / "oldRSS" / "News.xml"));
  EXPECT_FALSE(fs::exists(folder_ / "tmpinfile"));

  // Back: the reading screen with the item, its list and the feed's name untouched.
  EXPECT_TRUE(WaitUntil([] { return Form5->isActiveWindow(); }));
  EXPECT_EQ(Form5->titoli->currentIndex().row(), 0);
  EXPECT_EQ(Form5->memoHTML->toPlainText(), "Storm warning\n=============\nWinds up to 100 km/h.");
  EXPECT_EQ(Form5->Items().Count(), 3u);
  EXPECT_EQ(Form5->Label1->text(), "News");
}

// Only rows of items with a page draw the control, and only there does a tap ask for an article;
// elsewhere a tap shows the item as always. The picture of the screen goes to LENTIX_PICTURES_DIR
// when set, otherwise to the test's folder.
TEST_F(ArticleTest, TheControlIsOnlyInRowsOfItemsWithAPage) {
  TestHttpServer server(ScriptedReply::Whole(ReplyWithLength(Gzip(kFeed))));
  DownloadTheFeed(server);
  const QRgb ink = qRgb(0, 0, 128);
  for (int row = 0; row < 3; ++row) {
    const QRect control = TForm5::ArticleControlRect(RowRect(row));
    const QPoint frame(control.left(), control.center().y());
    EXPECT_EQ(PixelAt(*Form5->titoli->viewport(), frame) == ink, row != 1) << row;
  }
  QTest::mouseClick(Form5->titoli->viewport(), Qt::LeftButton, {}, ControlPoint(1));
  EXPECT_EQ(Form5->memoHTML->toPlainText(), "Markets calm\n=============\nNothing moved.");
  QTest::mouseClick(Form5->titoli->viewport(), Qt::LeftButton, {}, TitlePoint(2));
  EXPECT_EQ(Form5->memoHTML->toPlainText(), "Bridge reopens\n=============\nAfter two years.");
  QCoreApplication::processEvents();
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(Form2->Label1->text().left(3), "Kb ");
  EXPECT_FALSE(Form6->isVisible());

  Form5->titoli->scrollToTop();
  const char* wanted = std::getenv("LENTIX_PICTURES_DIR");
  const fs::path pictures = wanted != nullptr ? wanted : folder_.Path();
  EXPECT_TRUE(Form5->grab().toImage().save(
      QString::fromStdString((pictures / "reading-screen-article.png").string())));
}

// Every failure shows the fixed text, reports its cause, keeps the previous copy and comes back
// to the item.
TEST_F(ArticleTest, AFailureShowsErroreReportsTheCauseAndKeepsTheOldCopy) {
  struct Case {
    const char* name;
    std::string reply;
    std::string cause;
  };
  const Case cases[] = {
      {"refused", ReplyWithLength("the item is no longer in the feed\n", "404 Not Found"),
       "status 404: the item is no longer in the feed"},
      {"refused without a word", ReplyWithLength("", "502 Bad Gateway"), "status 502"},
      {"not a document", ReplyWithLength(Gzip("<html>oops</html>")), "no originalSize element"},
      {"two items where one article is expected",
       ReplyWithLength(Gzip(kFeed.substr(0, kFeed.find("<item><n/>")) +
                            "<item><title>B</title>"
                            "<description>b</description></item></channel></rss></Lentix>")),
       "holds 2 items where 1 was expected"},
      {"cut short", ReplyWithLength(Gzip(ArticleDocument("H", "T"))).substr(0, 60),
       "the server closed the connection after"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(folder_ / "oldRSS" / "News.xml");  // the feed downloads without a question
    const std::size_t shownBefore = dialogs_.Shown().size();
    const std::string previous = ArticleDocument("Yesterday's story", "old text") + "\n";
    TestHttpServer server(
        {ScriptedReply::Whole(ReplyWithLength(Gzip(kFeed))), ScriptedReply::Whole(c.reply)});
    DownloadTheFeed(server);
    WriteFileBytes(CopyOf(kBridgeKey), previous);
    dialogs_.AnswerAsk(Dialogs::Answer::Yes);
    CauseCapture causes;
    TapArticle(2);
    // The question, then the failure.
    ASSERT_EQ(dialogs_.Shown().size(), shownBefore + 2);
    EXPECT_EQ(dialogs_.Shown().back().text, "errore");
    ASSERT_EQ(causes.lines.size(), 1u);
    EXPECT_NE(causes.lines[0].find(c.cause), std::string::npos) << causes.lines[0];
    EXPECT_EQ(ReadFileBytes(CopyOf(kBridgeKey)), previous);
    EXPECT_TRUE(WaitUntil([] { return Form5->isActiveWindow(); }));
    EXPECT_EQ(Form5->memoHTML->toPlainText(), "Bridge reopens\n=============\nAfter two years.");
    EXPECT_FALSE(Form6->isVisible());
    DeleteScreens();
  }
}

// An article read before opens from its copy without a connection when the user says so.
TEST_F(ArticleTest, AnArticleWithACopyOpensOfflineWithoutAConnection) {
  TestHttpServer server(ScriptedReply::Whole(ReplyWithLength(Gzip(kFeed))));
  DownloadTheFeed(server);
  WriteFileBytes(CopyOf(kStormKey), ArticleDocument("Kept headline", "Kept text.") + "\n");
  dialogs_.AnswerAsk(Dialogs::Answer::No);
  const int connectsBefore = device_.connectCalls;
  QString shown;
  ASSERT_TRUE(ReadArticle(0, [&] { shown = Form6->Memo1->toPlainText(); }));
  EXPECT_EQ(shown, "Kept headline\n=============\nKept text.");
  ASSERT_EQ(dialogs_.Shown().size(), 1u);
  EXPECT_EQ(dialogs_.Shown()[0].caption, "Feed exists");
  EXPECT_TRUE(dialogs_.Shown()[0].text.startsWith("E' già presente un feed RSS scaricato il "));
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(device_.connectCalls, connectsBefore);
  EXPECT_EQ(Form5->memoHTML->toPlainText(), "Storm warning\n=============\nWinds up to 100 km/h.");
}

// A server that speaks repeat downloads is told which copy of the article the reader holds, and
// an unchanged article costs the request and a 304 head.
TEST_F(ArticleTest, ARepeatDownloadOfAnUnchangedArticleCostsOnlyTheRequestAndTheHead) {
  const std::string article = ArticleDocument("Bridge reopens today", "Traffic flows again.");
  const std::string withL = "HTTP/1.1 200 OK\r\nL: 1\r\nContent-Length: ";
  const std::string feedReply = Gzip(kFeed);
  const std::string articleReply = Gzip(article);
  TestHttpServer server(
      {ScriptedReply::Whole(withL + std::to_string(feedReply.size()) + "\r\n\r\n" + feedReply),
       ScriptedReply::Whole(ReplyWithLength(articleReply)),
       ScriptedReply::Whole("HTTP/1.1 304 Not Modified\r\n\r\n")});
  DownloadTheFeed(server);
  ASSERT_TRUE(ReadArticle(2, [] {}));
  const std::string copy = ReadFileBytes(CopyOf(kBridgeKey));
  ASSERT_EQ(copy, article + "\n");
  const std::string query = std::string("~") + kBridgeKey + "~http://feeds.example/news?x=1";
  EXPECT_EQ(server.Requests().at(1), Request(server, query, "L:-\r\n"));

  dialogs_.AnswerAsk(Dialogs::Answer::Yes);
  QString shown;
  ASSERT_TRUE(ReadArticle(2, [&] { shown = Form6->Memo1->toPlainText(); }));
  EXPECT_EQ(server.Requests().at(2), Request(server, query, "L:" + CopyTag(copy) + "\r\n"));
  EXPECT_EQ(shown, "Bridge reopens today\n=============\nTraffic flows again.");
  EXPECT_EQ(ReadFileBytes(CopyOf(kBridgeKey)), copy);
  EXPECT_EQ(Form2->Label1->text(), "Kb 0.0/112.3");
}

// The caption comes from the language file in use, and every shipped one gives it; each fits the
// control without being cut.
TEST_F(ArticleTest, TheCaptionComesFromTheLanguageFileAndFits) {
  const fs::path shipped = SourceDir() / "config" / "languages";
  std::vector<QString> captions = {QString::fromUtf8(kArticleCaption)};
  for (const fs::directory_entry& entry : fs::directory_iterator(shipped)) {
    const TIniFile language(entry.path().string());
    ASSERT_TRUE(language.KeyExists("Form5", kArticleCaptionKey)) << entry.path();
    captions.push_back(QString::fromStdString(language.ReadText("Form5", kArticleCaptionKey, "")));
  }
  // The control's caption font, inside its frame and a pixel of margin each side.
  const QFontMetrics metrics(ScreenFont("MS Sans Serif", -9));
  for (const QString& caption : captions) {
    EXPECT_LE(metrics.horizontalAdvance(caption), TForm5::ArticleControlRect({}).width() - 4)
        << caption.toStdString();
  }

  const fs::path file = folder_ / "Mine.lng";
  WriteFileBytes(file, "[Form5]\r\nArticle=Zeitung\r\n");
  TestHttpServer server(ScriptedReply::Whole(ReplyWithLength(Gzip(kFeed))));
  DownloadTheFeed(server, file.string());
  EXPECT_EQ(Form5->ArticleCaption(), "Zeitung");
}

}  // namespace
}  // namespace lentix::test
