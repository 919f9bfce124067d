/*
 * Drives one end-to-end run against a local test HTTP server that returns a gzipped feed document.
 * The settings file points the compression site at the server and lists two feeds, so the main
 * screen leads to the feed choice screen and a real download. The test then reads an item, opens
 * its full view and goes back through both screens. Form1 is created separately from the fixture's
 * screens and is deleted here.
 */
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "app/Forms.h"
#include "app/ImageButton.h"
#include "app/Unit1.h"
#include "feeds/Unit2.h"
#include "reading/Unit5.h"
#include "reading/Unit6.h"
#include "support/TestHttpServer.h"
#include "ui_reading/ScreensFixture.h"

namespace lentix::test {
namespace {

using WholeRoadTest = ScreensFixture;

// From the main screen through a real download to an item's full text, and back.
TEST_F(WholeRoadTest, DownloadReadAnItemOpenTheFullViewAndGoBack) {
  // 30000 is the original size the label reports: 30000 / 1024 to one decimal gives the "/29.3"
  // checked below.
  const std::string document =
      FeedDocument(30000, {{"Rain &amp; wind tomorrow", "<p>Take an <b>umbrella</b>.</p>"},
                           {"Markets calm", "Nothing <i>moved</i> today."}});
  // The server answers the one request with the gzipped document and a length header.
  TestHttpServer server(ScriptedReply::Whole(ReplyWithLength(Gzip(document))));
  // Settings use \r\n line ends; Weather is listed first, so it is row 0 of the feed list.
  WriteSettings("[sito]\r\nurl=" + server.Address() +
                "\r\n\r\n[urls]\r\nWeather=http://feeds.example/w?a=1&b=2\r\nNews=http://"
                "feeds.example/news\r\n");
  CreateForm(Form1);
  CreateScreens();
  Form1->show();
  QTest::mouseClick(Form1->Image2, Qt::LeftButton);
  ASSERT_TRUE(Form2->isVisible());
  EXPECT_EQ(Form2->editurl->currentRow(), 0);

  DownloadFeed(0);
  // The feed URL follows "core.php?" exactly as written in the settings, '&' included, and the
  // Host header carries the server's port.
  EXPECT_EQ(server.Requests(),
            std::vector<std::string>{"GET /core.php?http://feeds.example/w?a=1&b=2 HTTP/1.1\r\n"
                                     "Host: 127.0.0.1:" +
                                     std::to_string(server.Port()) + "\r\n\r\n"});
  // A clean download shows no dialog.
  EXPECT_TRUE(dialogs_.Shown().empty());
  ASSERT_TRUE(Form5->isVisible());
  EXPECT_EQ(Form5->Label1->text(), "Weather");
  EXPECT_TRUE(Form2->Label1->text().startsWith("Kb ")) << Form2->Label1->text().toStdString();
  EXPECT_TRUE(Form2->Label1->text().endsWith("/29.3")) << Form2->Label1->text().toStdString();
  ASSERT_EQ(Form5->titoli->model()->rowCount(), 2);
  // The list shows titles with entities resolved.
  EXPECT_EQ(Form5->titoli->model()->index(0, 0).data().toString(), "Rain & wind tomorrow");
  EXPECT_TRUE(WaitUntil([] { return QApplication::focusWidget() == Form5->titoli; }));

  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form5));
  // (100, 20) falls in the first 40-pixel row.
  QTest::mouseClick(Form5->titoli->viewport(), Qt::LeftButton, {}, QPoint(100, 20));
  const QString shown = "Rain & wind tomorrow\n=============\nTake an umbrella.";
  EXPECT_EQ(Form5->memoHTML->toPlainText(), shown);

  OpenFullView([&] {
    EXPECT_EQ(Form6->Memo1->toPlainText(), shown);
    QTest::mouseClick(Form6->Image3, Qt::LeftButton);
  });
  EXPECT_FALSE(Form6->isVisible());

  // Back on the reading screen returns focus to the feed list.
  QTest::mouseClick(Form5->Image2, Qt::LeftButton);
  EXPECT_TRUE(WaitUntil([] { return QApplication::focusWidget() == Form2->editurl; }));

  // Button3 is the feed screen's Back, which must reactivate the main screen.
  Form2->Button3->click();
  EXPECT_TRUE(WaitUntil([] { return Form1->isActiveWindow(); }));
  EXPECT_TRUE(Form2->isVisible());  // "back" neither closes nor hides the feed choice screen
  // Form1 came from CreateForm, not from the fixture's screens, so it is deleted and its global
  // cleared here.
  delete Form1;
  Form1 = nullptr;
}

}  // namespace
}  // namespace lentix::test
