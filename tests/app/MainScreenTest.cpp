/*
 * Tests the main screen TForm1 in three ways. Its left edges are placed from the work-area
 * metrics, its image buttons swap faces while pressed, and a language file relabels its controls
 * and messages. Its menu commands run on the screens CreatedScreens builds, with ScriptedDialogs
 * and ScriptedDevice standing between the commands and the user. The checks read what each command
 * writes to the settings file, which addresses the device opened, and which boxes were shown with
 * their captions and texts. Errors that refuse input surface as std::invalid_argument from the
 * Click methods, which are called directly.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "app/EmbeddedImages.h"
#include "app/Forms.h"
#include "app/ImageButton.h"
#include "app/SharedBitmaps.h"
#include "app/Unit1.h"
#include "app/WorkArea.h"
#include "config/IniFile.h"
#include "config/Language.h"
#include "config/Regional.h"
#include "feedlist/Unit4.h"
#include "feeds/Unit2.h"
#include "help/HelpBody.h"
#include "help/Unit3.h"
#include "support/ScreenSetup.h"
#include "support/ScriptedDialogs.h"

namespace lentix::test {
namespace {

// Converted to RGB32 so that comparing it with a grabbed widget does not fail only because the two
// images have different formats.
QImage Face(const char* name) {
  return EmbeddedImage(QString::fromLatin1(name)).toImage().convertToFormat(QImage::Format_RGB32);
}

// What the image control shows on screen at its top left, the size of its faces.
QImage Shown(ImageButton* image) {
  // The grab is cut to 57 by 57, the size kPictures gives the CLOSE, RSS and QUESTION faces, so
  // anything drawn beyond the face is ignored.
  return image->grab().toImage().copy(0, 0, 57, 57).convertToFormat(QImage::Format_RGB32);
}

// Each call opens the settings file through TIniFile and writes one key, so later reads by the
// screen see it.
void WriteSettings(const ScreenSetup& setup, const char* section, const char* key,
                   const std::string& value) {
  TIniFile(setup.SettingsFile().string()).WriteText(section, key, value);
}

TEST(MainScreenLayout, LeftEdgesFollowTheWorkAreaWidth) {
  struct Case {
    int areaWidth;
    int border;
    int image4, image1, image3, image2, label2, label1, label3;
  };
  // From 240 to 241 pixels of width, only Image3 and Label3 move, by one pixel each (172 to 173).
  // At 480 with no border, Image4 and Image2 also move, to 140 and 211.
  for (const Case& c :
       {Case{240, 1, 19, 8, 172, 90, 9, 75, 172}, Case{241, 1, 19, 8, 173, 90, 9, 75, 173},
        Case{480, 0, 140, 8, 414, 211, 9, 196, 414}}) {
    ScreenSetup setup;
    // The metrics are installed before the form is built, so FormCreate lays the form out against
    // this width.
    const WorkAreaMetrics metrics{0, 0, c.areaWidth, 320, c.border, 26};
    SetWorkAreaMetrics(&metrics);
    TForm1 form;
    form.FormCreate();
    const std::vector<std::pair<QWidget*, int>> expected = {
        {form.Image4, c.image4}, {form.Image1, c.image1}, {form.Image3, c.image3},
        {form.Image2, c.image2}, {form.Label2, c.label2}, {form.Label1, c.label1},
        {form.Label3, c.label3}};
    for (const auto& [control, left] : expected) {
      EXPECT_EQ(control->x(), left)
          << control->objectName().toStdString() << " at width " << c.areaWidth;
    }
    // Only the left edges move.
    EXPECT_EQ(form.Image4->geometry(), QRect(c.image4, 78, 200, 96));
    EXPECT_EQ(form.Label1->geometry(), QRect(c.label1, 62, 88, 14));
    EXPECT_EQ(form.Label2->geometry(), QRect(c.label2, 62, 56, 15));
  }
}

TEST(MainScreen, CreationLoadsTheSharedBitmapsAndDestructionReleasesThem) {
  ScreenSetup setup;
  {
    TForm1 form;
    form.FormCreate();
    EXPECT_EQ(PacketBitmap().size(), QSize(32, 32));
    EXPECT_EQ(ItemBitmap().size(), QSize(32, 14));
  }
  EXPECT_TRUE(PacketBitmap().isNull());
  EXPECT_TRUE(ItemBitmap().isNull());
}

TEST(MainScreen, ImageButtonsShowThePressedFaceWhileHeldAndTheReleasedOneAfter) {
  ScreenSetup setup;
  TForm1 form;
  form.FormCreate();
  form.show();
  struct Case {
    ImageButton* image;
    const char* pressed;
    const char* released;
  };
  for (const Case& c : {Case{form.Image1, "CLOSE", "CLOSEUP"}, Case{form.Image2, "RSS", "RSS_UP"},
                        Case{form.Image3, "QUESTION", "QUESTION_UP"}}) {
    const std::string name = c.image->objectName().toStdString();
    EXPECT_EQ(Shown(c.image), Face(c.released)) << name << " after creation";
    QSignalSpy clicks(c.image, &ImageButton::clicked);
    // (20, 20) lies inside the 57 by 57 face, so this is a press on the button.
    QTest::mousePress(c.image, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(Shown(c.image), Face(c.pressed)) << name << " held";
    // The pen slides off before it is lifted: no click, the released face again.
    QTest::mouseRelease(c.image, Qt::LeftButton, {}, QPoint(-30, 90));
    EXPECT_EQ(Shown(c.image), Face(c.released)) << name << " released";
    EXPECT_EQ(clicks.count(), 0) << name;
  }
}

// The language file is written with CRLF lines. The Image1 key must not replace the picture, and
// the window title must stay "Lentix".
TEST(MainScreen, ALanguageFileChangesLabelsMenusAndMessagesButNotTheCaption) {
  ScreenSetup setup;
  const std::filesystem::path language = setup.folder / "english.lng";
  WriteFileBytes(language,
                 "[Form1]\r\nLabel3=<b>Help</b>\r\nMenuItem6=Tools\r\nMenuItem9=Server address\r\n"
                 "Image1=ignored\r\n");
  WriteSettings(setup, "sito", "language", language.string());
  TForm1 form;
  form.FormCreate();
  // Text from outside is shown as it is, never as mark-up.
  EXPECT_EQ(form.Label3->text(), QStringLiteral("<b>Help</b>"));
  EXPECT_EQ(form.Label3->textFormat(), Qt::PlainText);
  EXPECT_EQ(form.MenuItem6->title(), QStringLiteral("Tools"));
  EXPECT_EQ(form.MenuItem9->text(), QStringLiteral("Server address"));
  EXPECT_EQ(form.Label1->text(), QStringLiteral("Leggi RSS"));
  EXPECT_EQ(form.Image1->Picture().size(), QSize(57, 57));
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Lentix"));
  // No section generico: the fallback texts.
  EXPECT_EQ(form.CL_newserverurl, QStringLiteral(" nuovo url del server"));
  EXPECT_EQ(form.CL_riavvio,
            QStringLiteral("Riavviare l'applicazione per rendere effettivo il nuovo language "));
  EXPECT_EQ(form.CLnoXml, QStringLiteral("Il file non è un xml"));
}

// The commands, on the screens as start-up creates them.
class MainScreenCommands : public ::testing::Test {
 protected:
  ScreenSetup setup;
  // References into the setup, so the scripted answers and the recorded boxes are the ones the
  // screens use.
  ScriptedDialogs& dialogs = setup.dialogs;
  ScriptedDevice& device = setup.device;
};

TEST_F(MainScreenCommands, ReadFeedsOpensTheFeedChoiceScreenOverTheMainOne) {
  WriteFileBytes(setup.SettingsFile(), "[urls]\r\nuno=http://a/\r\ndue=http://b/\r\n");
  CreatedScreens screens;
  Form1->show();
  Form1->setGeometry(30, 40, 300, 400);
  // Row 1 and a 10-pixel width are set first, so the test can see the command reset the row to 0
  // and widen the list to the form.
  Form2->editurl->setCurrentRow(1);
  Form2->editurl->resize(10, Form2->editurl->height());
  Form1->MenuItem2->trigger();
  EXPECT_TRUE(Form2->isVisible());
  EXPECT_EQ(Form2->geometry(), Form1->geometry());
  EXPECT_EQ(Form2->editurl->currentRow(), 0);
  EXPECT_EQ(Form2->editurl->width(), Form2->width());
  EXPECT_EQ(Form2->focusWidget(), Form2->editurl);
}

TEST_F(MainScreenCommands, ReadFeedsWithNoFeedsSelectsNothing) {
  CreatedScreens screens;
  // With no settings file the list is empty, so the command leaves the current row at -1.
  QTest::mouseClick(Form1->Image2, Qt::LeftButton);
  EXPECT_TRUE(Form2->isVisible());
  EXPECT_EQ(Form2->editurl->count(), 0);
  EXPECT_EQ(Form2->editurl->currentRow(), -1);
}

TEST_F(MainScreenCommands, FeedListCommandOpensTheFeedListScreenOverTheMainOne) {
  CreatedScreens screens;
  Form1->setGeometry(5, 6, 300, 400);
  Form1->MenuItem7->trigger();
  EXPECT_TRUE(Form4->isVisible());
  EXPECT_EQ(Form4->geometry(), Form1->geometry());
}

TEST_F(MainScreenCommands, HelpIsShownModallyAndTheCommandReturnsWhenItCloses) {
  CreatedScreens screens;
  bool shownModally = false;
  // The timer fires inside the help screen's modal loop; reject ends that loop so the click
  // returns.
  QTimer::singleShot(0, Form3, [&] {
    shownModally = Form3->isVisible() && Form3->isModal();
    Form3->reject();
  });
  QTest::mouseClick(Form1->Image3, Qt::LeftButton);
  EXPECT_TRUE(shownModally);
  EXPECT_FALSE(Form3->isVisible());
}

TEST_F(MainScreenCommands, ManagementPageGetsExactlyOneSlashAndAtMost254Characters) {
  CreatedScreens screens;
  const std::string longUrl = "http://h/" + std::string(300, 'p');
  struct Case {
    const char* stored;  // nullptr: no url setting
    std::string opened;
  };
  // The settings persist between cases, so only the first case runs with no url. A backslash does
  // not count as the closing slash. The 309-character address is cut to its first 254 characters,
  // so the page suffix never appears.
  for (const Case& c : {Case{nullptr, "/index.php?page=manager"},
                        Case{"http://srv", "http://srv/index.php?page=manager"},
                        Case{"http://srv/", "http://srv/index.php?page=manager"},
                        Case{"http://srv/lx\\", "http://srv/lx\\/index.php?page=manager"},
                        Case{longUrl.c_str(), longUrl.substr(0, 254)}}) {
    if (c.stored != nullptr) {
      WriteSettings(setup, "sito", "url", c.stored);
    }
    // Cleared for each case, so exactly one opened address belongs to this command.
    device.openedAddresses.clear();
    Form1->MenuItem8->trigger();
    ASSERT_EQ(device.openedAddresses.size(), 1u);
    EXPECT_EQ(device.openedAddresses[0].toStdString(), c.opened);
  }
  EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(MainScreenCommands, ServerAddressIsWrittenAsTypedAndAnEmptyAnswerWritesNothing) {
  CreatedScreens screens;
  dialogs.AnswerInput(QString());
  Form1->MenuItem9->trigger();
  // An empty answer must not even create the settings file.
  EXPECT_FALSE(std::filesystem::exists(setup.SettingsFile()));
  dialogs.AnswerInput(QStringLiteral("http://nuovo.example:8080"));
  Form1->MenuItem9->trigger();
  EXPECT_EQ(setup.Setting("sito", "url"), "http://nuovo.example:8080");
  ASSERT_EQ(dialogs.Shown().size(), 2u);
  EXPECT_EQ(dialogs.Shown()[1].kind, ShownBox::Kind::Input);
  EXPECT_EQ(dialogs.Shown()[1].caption, QStringLiteral("nuovo url del server"));
}

// Checked as lentix-setup checks it: completed and said so, or refused with the reason and the
// settings left byte for byte.
TEST_F(MainScreenCommands, AServerAddressIsCompletedOrRefusedWithItsReason) {
  CreatedScreens screens;
  // The costo key is present so the test can show that writing the url leaves other keys alone.
  const std::string before = "[sito]\r\nurl=http://old.example/\r\ncosto=0,02\r\n";
  struct Case {
    const char* typed;
    const char* stored;  // nullptr: refused
    const char* said;
  };
  const Case cases[] = {
      {"127.0.0.1:8471/", "http://127.0.0.1:8471/",
       "the server address \"127.0.0.1:8471/\" has no http:// or https://; using "
       "http://127.0.0.1:8471/"},
      {"HTTPS://secure.example/", "https://secure.example/", nullptr},
      {"http://host:99999/", nullptr, "port"},
      {"http://a host/", nullptr, "cannot be used"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    WriteFileBytes(setup.SettingsFile(), before);
    dialogs.AnswerInput(QString::fromUtf8(c.typed));
    const std::size_t shownBefore = dialogs.Shown().size();
    if (c.stored == nullptr) {
      try {
        // Called directly, not through the action, so the std::invalid_argument reaches the catch
        // here.
        Form1->MenuItem9Click();
        ADD_FAILURE() << "accepted";
      } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find(c.said), std::string::npos) << error.what();
      }
      // A refusal leaves the settings file byte for byte as it was.
      EXPECT_EQ(ReadFileBytes(setup.SettingsFile()), before);
      continue;
    }
    Form1->MenuItem9Click();
    EXPECT_EQ(setup.Setting("sito", "url"), c.stored);
    EXPECT_EQ(setup.Setting("sito", "costo"), "0,02");
    // The input box, then the note when there is one.
    if (c.said != nullptr) {
      // Two boxes are shown: the input box and then the note, whose text must match exactly.
      ASSERT_EQ(dialogs.Shown().size(), shownBefore + 2);
      EXPECT_EQ(dialogs.Shown().back().text.toStdString(), c.said);
    } else {
      EXPECT_EQ(dialogs.Shown().size(), shownBefore + 1);
    }
  }
}

// A 96 MB language file once took 20 s to read at start and left the help blank: one past the
// stated size is refused with a message, and every screen keeps its own texts.
TEST_F(MainScreenCommands, ALanguageFilePastItsSizeIsRefusedAndTheProgramKeepsItsTexts) {
  const std::string path = (setup.folder / "huge.lng").string();
  // The semicolons alone reach kLanguageFileLimit, so the header lines push the file past it.
  WriteFileBytes(path, "[Form1]\r\nLabel3=Help\r\n[Form3]\r\nMemo1=blank\r\n" +
                           std::string(kLanguageFileLimit, ';'));
  setup.WriteSettings("[sito]\r\nlanguage=" + path + "\r\n");
  CreatedScreens screens;
  ASSERT_EQ(dialogs.Texts().size(), 1u);
  EXPECT_NE(dialogs.Texts()[0].toStdString().find("more than the 262144 a language file may hold"),
            std::string::npos)
      << dialogs.Texts()[0].toStdString();
  // Label3 keeps "Guida" rather than the file's "Help", and the help text still ends with
  // kHelpBody rather than "blank".
  EXPECT_EQ(Form1->Label3->text(), QStringLiteral("Guida"));
  EXPECT_TRUE(Form3->Memo1->toPlainText().endsWith(QString::fromUtf8(kHelpBody)));
}

TEST_F(MainScreenCommands, KbCostIsConvertedWithTheRegionalSeparator) {
  CreatedScreens screens;
  // With a comma as the decimal separator, " 1,5 " is trimmed and stored as "1,5".
  ScopedRegional regional({.decimalSeparator = ",", .thousandSeparator = "."});
  struct Case {
    const char* typed;
    const char* stored;
  };
  for (const Case& c : {Case{"0,02", "0,02"}, Case{" 1,5 ", "1,5"}, Case{"0", "0"}}) {
    dialogs.AnswerInput(QString::fromUtf8(c.typed));
    Form1->MenuItem10->trigger();
    EXPECT_EQ(setup.Setting("sito", "costo"), c.stored) << c.typed;
  }
  for (const ShownBox& box : dialogs.Shown()) {
    EXPECT_EQ(box.caption, QStringLiteral("Kb cost"));
  }
}

TEST_F(MainScreenCommands, AKbCostThatIsNotANumberNamesTheTextAndWritesNothing) {
  CreatedScreens screens;
  ScopedRegional regional({.decimalSeparator = ",", .thousandSeparator = "."});
  // "1.5" is refused even though '.' is the thousand separator here. Each message quotes the typed
  // text.
  for (const char* typed : {"abc", "1.5", "12 cent"}) {
    dialogs.AnswerInput(QString::fromUtf8(typed));
    try {
      Form1->MenuItem10Click();
      ADD_FAILURE() << "no error for " << typed;
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(error.what(), "\"" + std::string(typed) + "\" is an invalid float");
    }
    // Refused input must not create the settings file.
    EXPECT_FALSE(std::filesystem::exists(setup.SettingsFile())) << typed;
  }
  // An empty answer goes through the action without an error and writes nothing.
  dialogs.AnswerInput(QString());
  Form1->MenuItem10->trigger();
  EXPECT_FALSE(std::filesystem::exists(setup.SettingsFile()));
}

TEST_F(MainScreenCommands, LanguageCommandsStoreTheChoiceAndShowTheRestartNotice) {
  CreatedScreens screens;
  const QString notice = Form1->CL_riavvio;
  // The chosen path is stored whole, and the notice gets a space and the file name. MenuItem12
  // stores "ITA" and shows the notice alone.
  device.AnswerFileDialog(QStringLiteral("/data/lingue/english.lng"));
  Form1->MenuItem11->trigger();
  EXPECT_EQ(setup.Setting("sito", "language"), "/data/lingue/english.lng");
  Form1->MenuItem12->trigger();
  EXPECT_EQ(setup.Setting("sito", "language"), "ITA");
  EXPECT_EQ(dialogs.Texts(),
            (std::vector<QString>{notice + QStringLiteral(" english.lng"), notice}));
}

TEST_F(MainScreenCommands, ImportRefusesAFileThatIsNotOpmlWithTheScreensNotice) {
  CreatedScreens screens;
  // A file not ending in .opml is refused with the screen's own CLnoXml text, and the settings
  // file is not created.
  device.AnswerFileDialog(QStringLiteral("/data/feeds.xml"));
  Form1->MenuItem3->trigger();
  EXPECT_EQ(dialogs.Texts(), std::vector<QString>{Form1->CLnoXml});
  EXPECT_FALSE(std::filesystem::exists(setup.SettingsFile()));
}

}  // namespace
}  // namespace lentix::test
