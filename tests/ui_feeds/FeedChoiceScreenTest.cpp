/*
 * Tests the feed choice screen (Form2) through the shared screens fixture: its layout at several
 * work-area sizes, how list rows are painted, bold text on the focused row, a settings file that
 * cannot be read, texts taken from a language file, the hint shown when a feed is tapped, and the
 * download button with an offline copy or with no feed chosen. Each test writes settings before
 * CreateScreens, because the screens read them when they are created. Tests then drive Form2's
 * widgets directly and check the boxes recorded by dialogs_.
 */
#include <sys/stat.h>
#include <QCoreApplication>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <memory>

#include "app/Forms.h"
#include "app/SharedBitmaps.h"
#include "feeds/OfflineCopy.h"
#include "feeds/Unit2.h"
#include "reading/Unit5.h"
#include "support/CauseCapture.h"
#include "support/TestHttpServer.h"
#include "ui_reading/ScreensFixture.h"

namespace lentix::test {
namespace {

class FeedChoiceScreenTest : public ScreensFixture {
 protected:
  // An offline copy of the feed holding one item.
  std::string WriteCopy(const std::string& feedName, const std::string& title) {
    // The copy lives under oldRSS, so the folder is made here and the test does not depend on an
    // earlier download having made it.
    std::filesystem::create_directories(folder_ / "oldRSS");
    const std::string path = OfflineCopyPath(feedName);
    WriteFileBytes(path, FeedDocument(0, {{title, "text"}}));
    return path;
  }
};

TEST_F(FeedChoiceScreenTest, FitsTheWorkAreaWithButtonsRightBelowTheList) {
  // Expected geometry of the list, the two buttons, the progress bar and the hint label for one
  // work-area size.
  struct Case {
    int width, height;
    const char* settings;
    QRect list, download, back, bar, label;
  };
  // Widgets stack one pixel apart under the list: with list height 121, the buttons start at 122,
  // the bar at 122+32+1=155 and the label at 155+22+1=178. "Back" keeps its right edge 8 pixels
  // inside the list's right edge: 234-8=226=126+100, and 250-8=242=142+100.
  const std::vector<Case> cases = {
      // No feeds: the list keeps its design width.
      {240,
       210,
       "",
       {0, 0, 234, 121},
       {8, 122, 100, 32},
       {126, 122, 100, 32},
       {6, 155, 226, 22},
       {8, 178, 224, 30}},
      {240,
       250,
       "",
       {0, 0, 234, 161},
       {8, 162, 100, 32},
       {126, 162, 100, 32},
       {6, 195, 226, 22},
       {8, 218, 224, 30}},
      // With feeds the list takes the client width and "back" follows its right side.
      {250,
       250,
       "[urls]\r\nNews=http://n/\r\n",
       {0, 0, 250, 161},
       {8, 162, 100, 32},
       {142, 162, 100, 32},
       {6, 195, 236, 22},
       {8, 218, 234, 30}},
  };
  // Each case sets the work area and settings before creating the screens, and deletes the screens
  // afterwards so the next case builds them from its own values.
  for (const Case& layout : cases) {
    SetWorkArea(layout.width, layout.height);
    WriteSettings(layout.settings);
    CreateScreens();
    const std::string where = std::to_string(layout.width) + " x " + std::to_string(layout.height);
    EXPECT_EQ(Form2->editurl->geometry(), layout.list) << where;
    EXPECT_EQ(Form2->Button1->geometry(), layout.download) << where;
    EXPECT_EQ(Form2->Button3->geometry(), layout.back) << where;
    EXPECT_EQ(Form2->ProgressBar1->geometry(), layout.bar) << where;
    EXPECT_EQ(Form2->Label1->geometry(), layout.label) << where;
    DeleteScreens();
  }
}

TEST_F(FeedChoiceScreenTest, RowsAreDrawnWithBandsFramesBitmapAndText) {
  WriteSettings("[urls]\r\nFirst feed=http://a/\r\nSecond=http://b/\r\nThird=http://c/\r\n");
  CreateScreens();
  Form2->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form2));
  Form2->editurl->clearSelection();
  // No row may be current or selected, so every row is grabbed in its plain, unhighlighted look.
  Form2->editurl->setCurrentRow(-1);
  const QImage rows = Form2->editurl->viewport()->grab().toImage();
  const int right = rows.width() - 1;
  const QColor silver(192, 192, 192), paleYellow(254, 255, 211), paleBlueGreen(211, 241, 241);
  const QColor frames[] = {paleYellow, paleBlueGreen};
  for (int row = 0; row < 2; ++row) {
    const int top = row * 40;
    const std::string which = "row " + std::to_string(row);
    EXPECT_EQ(rows.pixelColor(120, top), Qt::white) << which;
    EXPECT_EQ(rows.pixelColor(120, top + 1), Qt::white) << which;
    EXPECT_EQ(rows.pixelColor(120, top + 2), frames[row]) << which;
    EXPECT_EQ(rows.pixelColor(120, top + 37), frames[row]) << which;
    EXPECT_EQ(rows.pixelColor(0, top + 36), frames[row]) << which;
    EXPECT_EQ(rows.pixelColor(right, top + 20), frames[row]) << which;
    EXPECT_EQ(rows.pixelColor(120, top + 20), Qt::white) << which;  // the fill inside
    EXPECT_EQ(rows.pixelColor(120, top + 38), silver) << which;
    EXPECT_EQ(rows.pixelColor(120, top + 39), silver) << which;
  }
  // The packet bitmap sits at (1, 0) of each row, over the bands.
  const QImage packet = PacketBitmap().toImage().convertToFormat(rows.format());
  // The bitmap is compared as a whole 32x32 block after conversion to the grab's pixel format, so
  // a size or format difference fails before the pixel comparison.
  ASSERT_EQ(packet.size(), QSize(32, 32));
  EXPECT_EQ(rows.copy(1, 0, 32, 32), packet);
  EXPECT_EQ(rows.copy(1, 40, 32, 32), packet);
  // The third row starts pale yellow again.
  EXPECT_EQ(rows.pixelColor(120, 82), paleYellow);
}

TEST_F(FeedChoiceScreenTest, FocusedRowTextIsBold) {
  WriteSettings("[urls]\r\nNews of the day=http://a/\r\n");
  CreateScreens();
  // Paints row 0 straight through editurlDrawItem into an offscreen image and counts dark pixels
  // (gray below 100) inside the frame, right of the bitmap, where only text can be.
  auto darkPixels = [](QStyle::State state) {
    QImage image(234, 40, QImage::Format_RGB32);
    QPainter canvas(&image);
    Form2->editurlDrawItem(canvas, 0, QRect(0, 0, 234, 40), state);
    canvas.end();
    int count = 0;
    for (int y = 2; y < 38; ++y) {
      for (int x = 40; x < 233; ++x) {
        count += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
      }
    }
    return count;
  };
  const int regular = darkPixels(QStyle::State_None);
  EXPECT_GT(regular, 20);
  // Bold must darken over a fifth more pixels: with 100 dark pixels when regular, the focused row
  // needs more than 120.
  EXPECT_GT(darkPixels(QStyle::State_HasFocus), regular * 6 / 5);
}

TEST_F(FeedChoiceScreenTest, UnreadableSettingsFileIsReportedAndTheListStaysEmpty) {
  // A pipe where the file should be: it cannot be read as a settings file.
  ASSERT_EQ(mkfifo((folder_ / "Lentix.ini").c_str(), 0600), 0);
  // The main screen does not start over such a file; the feed choice screen is created alone.
  const CauseCapture causes;
  // Form2 is built alone, owned by `alone` and destroyed at the end of the test, so the global
  // pointer is cleared at the end before it can dangle.
  const std::unique_ptr<TForm2> alone(CreateForm(Form2));
  EXPECT_EQ(dialogs_.Texts(), std::vector<QString>{"error opening file Lentix.ini"});
  ASSERT_EQ(causes.lines.size(), 1u);
  EXPECT_TRUE(causes.lines[0].starts_with("lentix: feed choice screen: ")) << causes.lines[0];
  EXPECT_NE(causes.lines[0].find((folder_ / "Lentix.ini").string()), std::string::npos)
      << causes.lines[0];
  EXPECT_EQ(Form2->editurl->count(), 0);
  // A failed settings read leaves the built-in Italian question text in place.
  EXPECT_EQ(MsgFeedPresent, "E' già presente un feed RSS scaricato il");
  Form2 = nullptr;
}

// Only keys present in the file change anything: the Form2 key leaves the title "Scelta RSS", the
// missing redownload key keeps its Italian default, and markup in Button3 is kept as literal text.
TEST_F(FeedChoiceScreenTest, LanguageFileReplacesButtonCaptionsAndQuestionTexts) {
  const std::string language = (folder_ / "english.lng").string();
  WriteFileBytes(language,
                 "[generico]\r\nCL_feedpresente=A copy was downloaded on\r\n"
                 "[Form2]\r\nButton1=download\r\nButton3=<b>back</b>\r\nForm2=Choice\r\n");
  WriteSettings("[sito]\r\nlanguage=" + language + "\r\n[urls]\r\nNews=http://a/\r\n");
  CreateScreens();
  EXPECT_EQ(Form2->Button1->text(), "download");
  EXPECT_EQ(Form2->Button3->text(), "<b>back</b>");
  EXPECT_EQ(Form2->windowTitle(), "Scelta RSS");
  EXPECT_EQ(MsgFeedPresent, "A copy was downloaded on");
  EXPECT_EQ(MsgRedownload,
            ". Vuoi rieseguire il download ed aggiornare i dati? Scegliere NO per rileggerlo "
            "offline");
}

// A lower-case "ita" in the settings is opened as the path of a language file.
TEST_F(FeedChoiceScreenTest, LowerCaseItaIsAFileNameNotTheBuiltInLanguage) {
  WriteFileBytes(folder_ / "ita", "[Form2]\r\nButton1=giù\r\n");
  WriteSettings("[sito]\r\nlanguage=" + (folder_ / "ita").string() + "\r\n");
  CreateScreens();
  EXPECT_EQ(Form2->Button1->text(), "giù");
}

// The copy is written after the screens exist, so the check for a copy happens at tap time. Sport
// has no copy, so its tap empties the hint.
TEST_F(FeedChoiceScreenTest, TappingAFeedTellsWhetherItHasAnOfflineCopy) {
  WriteSettings("[urls]\r\nNews=http://a/\r\nSport=http://b/\r\n");
  CreateScreens();
  WriteCopy("News", "t");
  Form2->editurl->setCurrentRow(0);
  Form2->editurlClick();
  const QString hint = Form2->Label1->text();
  EXPECT_TRUE(hint.startsWith("News ")) << hint.toStdString();
  EXPECT_TRUE(hint.endsWith(" available offline")) << hint.toStdString();
  Form2->editurl->setCurrentRow(1);
  Form2->editurlClick();
  EXPECT_TRUE(Form2->Label1->text().isEmpty());
}

// The server would answer with "unexpected", so any request reaching it would show up in its
// request list.
TEST_F(FeedChoiceScreenTest, AnsweringNoReadsTheCopyWithoutTouchingTheNetwork) {
  TestHttpServer server(ScriptedReply::Whole(ReplyWithLength("unexpected")));
  WriteSettings("[sito]\r\nurl=" + server.Address() + "\r\n[urls]\r\nNews=http://a/\r\n");
  CreateScreens();
  WriteCopy("News", "Offline item");
  dialogs_.AnswerAsk(Dialogs::Answer::No);
  Form2->editurl->setCurrentRow(0);
  Form2->Button1->click();

  ASSERT_EQ(dialogs_.Shown().size(), 1u);
  const ShownBox& question = dialogs_.Shown()[0];
  EXPECT_EQ(question.kind, ShownBox::Kind::Ask);
  EXPECT_EQ(question.caption, "Feed exists");
  EXPECT_TRUE(question.text.startsWith("E' già presente un feed RSS scaricato il "));
  EXPECT_TRUE(
      question.text.endsWith(". Vuoi rieseguire il download ed aggiornare i dati? "
                             "Scegliere NO per rileggerlo offline"));
  // Lets queued events run first, so a request started after the answer would have had its chance
  // to reach the server before the checks.
  QCoreApplication::processEvents();
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_EQ(device_.connectCalls, 0);
  EXPECT_TRUE(Form2->Label1->text().isEmpty());
  EXPECT_TRUE(Form5->isVisible());
  EXPECT_EQ(Form5->Label1->text(), "News");
  ASSERT_EQ(Form5->Items().Count(), 1u);
  EXPECT_EQ(Form5->Items().TitleAt(0), "Offline item");
}

TEST_F(FeedChoiceScreenTest, AnUnreadableCopyShowsTheFixedTextAndReportsWhyItCannotBeRead) {
  WriteSettings("[sito]\r\nurl=http://127.0.0.1:1/\r\n[urls]\r\nNews=http://a/\r\n");
  CreateScreens();
  std::filesystem::create_directories(folder_ / "oldRSS");
  const std::string copy = OfflineCopyPath("News");
  WriteFileBytes(copy, "<Lentix><originalSize>1</originalSize>");
  dialogs_.AnswerAsk(Dialogs::Answer::No);
  const CauseCapture causes;
  Form2->editurl->setCurrentRow(0);
  Form2->Button1->click();

  ASSERT_EQ(dialogs_.Shown().size(), 2u);
  EXPECT_EQ(dialogs_.Shown()[1].text, "error reading feeds RSS");
  ASSERT_EQ(causes.lines.size(), 1u);
  EXPECT_EQ(causes.lines[0],
            "lentix: offline copy: " + copy + ": no element found at line 1, column 39");
}

// With no settings the list is empty, so the click has no feed to act on.
TEST_F(FeedChoiceScreenTest, DownloadButtonWithoutASelectionOnlyClearsTheLabel) {
  CreateScreens();
  Form2->Label1->setText("old");
  Form2->Button1->click();
  EXPECT_TRUE(Form2->Label1->text().isEmpty());
  EXPECT_TRUE(dialogs_.Shown().empty());
  EXPECT_FALSE(Form5->isVisible());
}

}  // namespace
}  // namespace lentix::test
