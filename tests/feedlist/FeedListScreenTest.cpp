/*
 * Drives Form4 through its widgets and handlers and checks that each add, delete, tap and refresh
 * keeps three things in step: the settings file bytes, Form4's ListBox1 and Form2's editurl. Each
 * test builds a FeedListScreens over given settings text and acts through clicks or direct handler
 * calls. It then compares the settings, the risult label and both name lists. Answers to
 * confirmation boxes are set beforehand through screens.dialogs, which also records every box
 * shown.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <stdexcept>

#include "FeedListScreens.h"
#include "app/Forms.h"
#include "app/SharedBitmaps.h"
#include "app/Unit1.h"
#include "app/WorkArea.h"
#include "app/WrappedLabel.h"
#include "feedlist/Unit4.h"
#include "feeds/Unit2.h"
#include "support/CauseCapture.h"

namespace lentix::test {
namespace {

// Exact endings and whole texts that Form4 writes into risult after an add. The checks compare
// full strings, so any change in wording must be made here as well.
const QString kInserted = QStringLiteral(" inserito nella sezione urls nel file Lentix.ini");
const QString kExists = QStringLiteral(" è già esistente nel file Lentix.ini\r\nCambiare il nome");
const QString kEmpty = QStringLiteral("Il nome del feed o l'Url risultano vuoti");
const QString kNoSection = QStringLiteral("Non esiste la sezione urls nel file Lentix.ini");

// Two feeds in the CRLF layout of the settings file. Most cases start from it and compare the
// rewritten bytes against it.
constexpr const char* kTwoFeeds = "[urls]\r\nNews=http://news.example/\r\nMeteo=http://meteo/\r\n";

// Fills both boxes and clicks Button1 with the mouse, so the add runs through the click as a
// user's would.
void Add(const QString& name, const QString& address) {
  Form4->nomefeed->setText(name);
  Form4->edit1->setText(address);
  QTest::mouseClick(Form4->Button1, Qt::LeftButton);
}

TEST(FeedListScreenTest, CreationFillsBothListsAndStretchesTheList) {
  // The comment line gives no row. The entry with an empty name still gives an empty row in both
  // lists, in file order.
  FeedListScreens screens(
      "[urls]\r\nNews=http://n/\r\n;commento\r\n=senza nome\r\nMeteo=http://m/\r\n");
  screens.ExpectBothLists({"News", "", "Meteo"});
  // The list is stretched to the work area height less 64 pixels, so the expected value depends on
  // the screen the test runs on.
  EXPECT_EQ(Form4->ListBox1->height(), WorkAreaHeight() - 64);
  EXPECT_EQ(Form4->windowTitle(), "Settaggi");
  EXPECT_EQ(Form4->focusWidget(), Form4->Button1);
}

// One add attempt: settings is the file written before the screens are built (null means no file),
// and result is the exact risult text expected afterwards.
struct AddCase {
  const char* what;
  const char* settings;
  QString name;
  QString address;
  QString result;
  const char* settingsAfter;  // null: unchanged
};

TEST(FeedListScreenTest, Add) {
  // Only the name's first line is stored, and the address is trimmed. A name differing only in
  // case counts as existing, and this is reported before an empty address is. A blank first line
  // in either box counts as empty. A urls section that is missing or holds only comments gives
  // kNoSection.
  const AddCase cases[] = {
      {"a new feed goes to the end, named by the first line", kTwoFeeds, "Radio\nseconda riga",
       "  http://radio/  ", "Radio\nseconda riga" + kInserted,
       "[urls]\r\nNews=http://news.example/\r\nMeteo=http://meteo/\r\nRadio=http://radio/\r\n"},
      {"a name in another letter case exists", kTwoFeeds, "news", "http://x/", "news" + kExists,
       nullptr},
      {"the existence test comes before the empty address", kTwoFeeds, "Meteo", "",
       "Meteo" + kExists, nullptr},
      {"blanks around an existing name replace its address", kTwoFeeds, " News ", "http://nuovo/",
       " News " + kInserted, "[urls]\r\nNews=http://nuovo/\r\nMeteo=http://meteo/\r\n"},
      {"blank name", kTwoFeeds, " \t", "http://x/", kEmpty, nullptr},
      {"blank address", kTwoFeeds, "Radio", " ", kEmpty, nullptr},
      {"only the first line of the address counts as filled", kTwoFeeds, "Radio", "\nhttp://x/",
       kEmpty, nullptr},
      {"urls holds only comments", "[urls]\r\n;nessun feed\r\n", "Radio", "http://r/", kNoSection,
       nullptr},
      {"no settings file", nullptr, "Radio", "http://r/", kNoSection, nullptr},
  };
  for (const AddCase& c : cases) {
    SCOPED_TRACE(c.what);
    FeedListScreens screens(c.settings);
    const std::string before = screens.Settings();
    // A prior text proves that every add overwrites risult, error messages included.
    Form4->risult->setText(QStringLiteral("precedente"));
    Add(c.name, c.address);
    EXPECT_EQ(Form4->risult->text(), c.result);
    const std::string after = c.settingsAfter ? c.settingsAfter : before;
    EXPECT_EQ(screens.Settings(), after);
    // When kTwoFeeds is left unchanged, both lists must still show its two names. In the other
    // cases Form2's list is the reference, which checks that the two lists agree.
    screens.ExpectBothLists(c.settingsAfter == nullptr && c.settings == kTwoFeeds
                                ? QStringList{"News", "Meteo"}
                                : Names(Form2->editurl));
    EXPECT_EQ(Form4->nomefeed->text(), c.name) << "the boxes are not cleared";
  }
}

// The texts in force are those read by the last refresh: a language chosen after start-up shows
// in the captions right after the next add, and in the messages from the add after that.
TEST(FeedListScreenTest, AddFollowsTheLanguageChosenSinceStartUp) {
  FeedListScreens screens(kTwoFeeds);
  // The language file and its setting are written after the screens are built. So they are seen
  // only when the add's refresh rereads the settings, after that add's message was already formed.
  const std::string language = (screens.folder / "english.lng").string();
  WriteFileBytes(
      language,
      "[generico]\r\nCL_inserito=added to Lentix.ini\r\nCL_exists=already there\r\n\r\n"
      "[Form4]\r\nButton1=Add\r\nLabel1=feed name\r\nedit1=tradotto\r\nMenuItem1=Back\r\n");
  WriteFileBytes(screens.SettingsPath(),
                 "[sito]\r\nlanguage=" + language + "\r\n\r\n" + std::string(kTwoFeeds));
  Add("Radio", "http://radio/");
  EXPECT_EQ(Form4->risult->text(), "Radio" + kInserted);
  EXPECT_EQ(Form4->Button1->text(), "Add");
  EXPECT_EQ(Form4->Label1->text(), "feed name");
  EXPECT_EQ(Form4->edit1->text(), "tradotto") << "boxes holding text take part";
  EXPECT_EQ(Form4->MenuItem1->text(), "back") << "the menu command is never translated";
  screens.ExpectBothLists({"News", "Meteo", "Radio"});

  // This add uses the texts the first add's refresh read, so CL_exists now comes out in English
  // while the line after it is unchanged.
  Add("News", "http://x/");
  EXPECT_EQ(Form4->risult->text(), "News already there\r\nCambiare il nome");
}

TEST(FeedListScreenTest, DeleteAsksAndBothListsFollow) {
  FeedListScreens screens(kTwoFeeds);
  Form4->ListBox1->setCurrentRow(0);
  // No leaves the file as it was; the row stays selected for the next click.
  screens.dialogs.AnswerAsk(Dialogs::Answer::No);
  Form4->Button2->click();
  EXPECT_EQ(screens.Settings(), kTwoFeeds);

  screens.dialogs.AnswerAsk(Dialogs::Answer::Yes);
  Form4->Button2->click();
  EXPECT_EQ(screens.Settings(), "[urls]\r\nMeteo=http://meteo/\r\n");
  screens.ExpectBothLists({"Meteo"});
  // Both clicks asked for confirmation, the one answered No as well as the one answered Yes.
  ASSERT_EQ(screens.dialogs.Shown().size(), 2u);
  for (const ShownBox& box : screens.dialogs.Shown()) {
    EXPECT_EQ(box.kind, ShownBox::Kind::Ask);
    EXPECT_EQ(box.caption, "Confirm");
    EXPECT_EQ(box.text, "Vuoi realmente cancellare il record?");
  }

  // After News is deleted, Meteo is row 0.
  Form4->ListBox1->setCurrentRow(0);
  screens.dialogs.AnswerAsk(Dialogs::Answer::Yes);
  Form4->Button2->click();
  EXPECT_EQ(screens.Settings(), "") << "the only feed's deletion removes the urls header";
  screens.ExpectBothLists({});
  // Deleting the last feed does not close the screen.
  EXPECT_TRUE(Form4->isVisible());
}

TEST(FeedListScreenTest, DeleteWithoutASelectedRowDoesNothing) {
  FeedListScreens screens(kTwoFeeds);
  // Row -1 clears the selection, so Button2 has no row to act on.
  Form4->ListBox1->setCurrentRow(-1);
  Form4->Button2->click();  // an unexpected question fails the test
  EXPECT_EQ(screens.Settings(), kTwoFeeds);
}

// Once a FIFO replaces the settings file, a tap still shows Meteo's address and a refresh still
// shows both names, with no box but a cause line each. An add instead throws std::runtime_error.
TEST(FeedListScreenTest, SettingsThatCannotBeReadStopAddButNotRefreshOrTap) {
  FeedListScreens screens(kTwoFeeds);
  Form4->show();
  Form4->ListBox1->setCurrentRow(1);
  Form4->ListBox1Click();
  std::filesystem::remove(screens.SettingsPath());
  ASSERT_EQ(mkfifo(screens.SettingsPath().c_str(), 0600), 0);  // exists, but is no file to read

  // Starts after the first tap, so only the two reads against the FIFO are counted.
  const CauseCapture causes;
  Form4->ListBox1Click();
  EXPECT_EQ(Form4->risult->text(), "http://meteo/");
  Form4->RefreshFeedLists();
  screens.ExpectBothLists({"News", "Meteo"});
  // No box for either, but neither cause is lost.
  ASSERT_EQ(causes.lines.size(), 2u);
  for (const std::string& line : causes.lines) {
    EXPECT_NE(line.find(screens.SettingsPath()), std::string::npos) << line;
  }
  Form4->nomefeed->setText("Radio");
  Form4->edit1->setText("http://radio/");
  // Calling Button1Click directly lets the std::runtime_error be caught here. risult held Meteo's
  // address, so its empty text shows the add cleared it before failing.
  EXPECT_THROW(Form4->Button1Click(), std::runtime_error);
  EXPECT_EQ(Form4->risult->text(), "");
}

TEST(FeedListScreenTest, TappingARowShowsItsAddressShortenedPast44Characters) {
  // The prefix is 19 characters, so address44 has 44 and address45 has 45. The expected short form
  // is the first 14 characters, two dots and the last 29: again 45 characters, with two characters
  // in the middle replaced.
  const std::string address44 = "http://example.org/" + std::string(25, 'a');
  const std::string address45 = "http://example.org/" + std::string(25, 'b') + "Z";
  const QString shortened = "http://example..rg/" + QString(25, 'b') + "Z";
  FeedListScreens screens(
      ("[urls]\r\nCorto=" + address44 + "\r\nLungo=" + address45 + "\r\nVuoto=\"\"\r\n").c_str());
  Form4->show();
  const struct {
    int row;
    QString shown;
  } cases[] = {
      {0, QString::fromStdString(address44)},
      {1, shortened},
      {2, ""},
  };
  for (const auto& c : cases) {
    const QRect row = Form4->ListBox1->visualItemRect(Form4->ListBox1->item(c.row));
    // A real click at the row's centre, so the selection change and the tap handling run as they
    // would for a user.
    QTest::mouseClick(Form4->ListBox1->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(Form4->risult->text(), c.shown) << c.row;
  }
  EXPECT_EQ(Form4->nomefeed->text(), "") << "the boxes are not filled";
}

TEST(FeedListScreenTest, BackBringsTheMainScreenToTheFront) {
  FeedListScreens screens;
  Form4->show();
  Form4->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form4));
  Form4->MenuItem1->trigger();
  // Triggering Back makes Form1 the active window but leaves Form4 shown behind it.
  EXPECT_TRUE(QTest::qWaitForWindowActive(Form1));
  EXPECT_TRUE(Form4->isVisible()) << "the feed list screen is not hidden";
}

// Dark pixels of the text area of one painted row.
int TextPixels(const QImage& rows, int row) {
  int dark = 0;
  // Rows are 40 pixels high. Skipping 2 at the top and bottom leaves out the bands, and starting
  // at x 40 leaves out the 32-pixel bitmap drawn from x 1.
  for (int y = row * 40 + 2; y < row * 40 + 38; ++y) {
    for (int x = 40; x < rows.width(); ++x) {
      // QColor lightness runs from 0 to 255; below 100 counts as dark.
      dark += rows.pixelColor(x, y).lightness() < 100;
    }
  }
  return dark;
}

// The rows as the list paints them: backgrounds, bands, the packet bitmap, and the name, bold in
// the row that holds the keyboard focus.
TEST(FeedListScreenTest, RowsArePaintedInAlternateColoursWithBandsBitmapAndName) {
  // Both rows have the same name, so any difference in text pixels comes from the bold of the
  // focused row.
  FeedListScreens screens("[urls]\r\nUguale=http://1/\r\nUguale=http://2/\r\n");
  Form4->show();
  Form4->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form4));
  Form4->ListBox1->setFocus();
  // Row 1 takes both the keyboard focus and the selection; row 0 is painted normal.
  Form4->ListBox1->setCurrentRow(1);
  const QImage rows = Form4->ListBox1->viewport()->grab().toImage();
  const QImage packet = PacketBitmap().toImage();
  ASSERT_EQ(packet.size(), QSize(32, 32));
  // Colours are read two pixels in from the right edge, clear of the bitmap and most names.
  const int right = rows.width() - 2;
  // In each 40-pixel row: y 0–1 are white, a fill colour runs to y 37 and y 38–39 are grey. Row 0
  // and row 1 have different fills.
  const struct {
    int y;
    QColor colour;
  } expected[] = {
      {0, Qt::white},
      {1, Qt::white},
      {2, QColor(254, 255, 211)},
      {37, QColor(254, 255, 211)},
      {38, QColor(192, 192, 192)},
      {39, QColor(192, 192, 192)},
      {40, Qt::white},
      {42, QColor(211, 241, 241)},
      {77, QColor(211, 241, 241)},
      {78, QColor(192, 192, 192)},
  };
  for (const auto& e : expected) {
    EXPECT_EQ(rows.pixelColor(right, e.y), e.colour) << "y " << e.y;
  }
  // Each bitmap pixel is found one pixel to the right in both rows, so the bitmap is drawn at x 1
  // from the top of each row.
  for (const QPoint p : {QPoint(0, 0), QPoint(10, 12), QPoint(31, 31), QPoint(20, 5)}) {
    EXPECT_EQ(rows.pixelColor(p + QPoint(1, 0)), packet.pixelColor(p)) << p.x() << "," << p.y();
    EXPECT_EQ(rows.pixelColor(p + QPoint(1, 40)), packet.pixelColor(p)) << p.x() << "," << p.y();
  }
  EXPECT_GT(TextPixels(rows, 0), 20) << "the feed name is drawn";
  EXPECT_GT(TextPixels(rows, 1), TextPixels(rows, 0) + 10) << "the focused row is bold";
}

}  // namespace
}  // namespace lentix::test
