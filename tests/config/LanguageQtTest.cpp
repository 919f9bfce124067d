// Language files on real widgets (offscreen): the caption pass, and the two main-screen commands
// with the scripted file dialog and message boxes and real files.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <stdexcept>

#include "app/LanguageCommands.h"
#include "config/IniFile.h"
#include "config/Language.h"
#include "config/LanguageQt.h"
#include "config/ProgramFolder.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace lentix::test {

using lentix::test::ReadFileBytes;
using lentix::test::ScriptedDevice;
using lentix::test::ScriptedDialogs;
using lentix::test::ShownBox;
using lentix::test::TempDir;
using lentix::test::WriteFileBytes;

namespace {

// Creates the widget as a child of parent, so Qt's parent chain owns and deletes it, and sets the
// object name that a language file's key must match for the caption pass to reach the widget.
template <typename Widget>
Widget* Named(QWidget* parent, const char* name) {
  auto* widget = new Widget(parent);
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// A main screen shaped like Form1: three labels, an image, a menu bar with two menus.
struct MainScreen {
  // Only the window is owned here; the widget, menu and action pointers below are non-owning and
  // stay valid while the window lives, because each one hangs off the window through its Qt parent
  // chain.
  std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
  QLabel* label1;
  QLabel* label2;
  QLabel* label3;
  QLabel* image1;
  QMenu* menu1;
  QAction* menuItem2;
  QAction* menuItem11;
  QAction* menuItem12;
  QMenu* menu6;
  QAction* menuItem7;
  // An action with no object name: no key can match it, and the first test checks that its text
  // stays.
  QAction* unnamed;

  // Every caption starts in Italian, so a text that is still Italian after a pass shows that no
  // key matched.
  MainScreen() {
    window->setObjectName(QStringLiteral("Form1"));
    window->setWindowTitle(QStringLiteral("Lentix"));
    auto* central = new QWidget(window.get());
    window->setCentralWidget(central);
    auto* panel = new QWidget(central);  // nesting: owned components are all descendants
    label1 = Named<QLabel>(panel, "Label1");
    label1->setText(QStringLiteral("Leggi RSS"));
    label2 = Named<QLabel>(central, "Label2");
    label2->setText(QStringLiteral("Esci"));
    label3 = Named<QLabel>(central, "Label3");
    label3->setText(QStringLiteral("Guida"));
    image1 = Named<QLabel>(central, "Image1");
    // Image1 carries a pixmap and no text, so a key for it meets a widget without a caption.
    QPixmap picture(57, 57);
    picture.fill(Qt::red);
    image1->setPixmap(picture);
    menu1 = window->menuBar()->addMenu(QStringLiteral("Menu"));
    // The first menu is named on the QMenu itself, while the second is named through its
    // menuAction; the first test checks that both ways pick up their keys.
    menu1->setObjectName(QStringLiteral("MenuItem1"));
    menuItem2 = menu1->addAction(QStringLiteral("Leggi RSS"));
    menuItem2->setObjectName(QStringLiteral("MenuItem2"));
    menuItem11 = menu1->addAction(QStringLiteral("Change  language"));
    menuItem11->setObjectName(QStringLiteral("MenuItem11"));
    menuItem12 = menu1->addAction(QStringLiteral("Reset language"));
    menuItem12->setObjectName(QStringLiteral("MenuItem12"));
    unnamed = menu1->addAction(QStringLiteral("no name"));
    menu6 = window->menuBar()->addMenu(QStringLiteral("Edit"));
    menu6->menuAction()->setObjectName(QStringLiteral("MenuItem6"));  // named through its action
    menuItem7 = menu6->addAction(QStringLiteral("Gestisci URLs"));
    menuItem7->setObjectName(QStringLiteral("MenuItem7"));
  }
};

// Points the program folder at a fresh temporary directory, so Lentix.ini and the language files
// written by the tests land there. TearDown puts back the folder that was current before SetUp
// ran.
class LanguageFixture : public ::testing::Test {
 protected:
  void SetUp() override { SetProgramFolder(dir_.Folder()); }
  void TearDown() override { SetProgramFolder(saved_); }
  // Reads the raw bytes, so the tests can check exact line endings and key spacing in the written
  // settings.
  std::string SettingsBytes() const { return ReadFileBytes(dir_ / "Lentix.ini"); }
  // Returns the full path, which the tests use both to open a TIniFile and as the file dialog's
  // answer.
  std::string LanguageFile(const std::string& name, std::string_view bytes) {
    WriteFileBytes(dir_ / name, bytes);
    return (dir_ / name).string();
  }

  TempDir dir_;
  // Member initialisers run before SetUp, so this captures the folder in use before the fixture
  // replaces it.
  std::string saved_ = ProgramFolder();
};

// The built-in text of the restart message, passed as the notice to ChangeLanguage and
// ResetLanguage.
const QString kNotice = QString::fromUtf8(MessageInfo(Message::CL_riavvio).builtIn.data());

}  // namespace

// Only the section named after the window's object name is read. Keys match object names in any
// ASCII case, on labels, on menus and on menu items alike. A key named after the form, or
// "caption", never changes the window title.
TEST_F(LanguageFixture, MainScreenPassCoversLabelsAndMenuItemsNeverTheWindowCaption) {
  MainScreen screen;
  const TIniFile file(LanguageFile("English.lng",
                                   "[Form1]\n"
                                   "Label3=Help\n"
                                   "label1=Read feeds\n"  // ASCII case ignored
                                   "Image1=no caption, no change\n"
                                   "MenuItem1=Menu EN\n"
                                   "MenuItem6=Edit EN\n"
                                   "MenuItem11=Choose language\n"
                                   "MenuItem7=Feeds \xE2\x82\xAC\n"  // UTF-8
                                   "Form1=not the caption\n"
                                   "caption=not the caption\n"
                                   "[Form2]\n"
                                   "Label2=another screen's section\n"));
  // true brings menus and menu items into the pass; the next test shows that false leaves them
  // untouched.
  ApplyLanguage(screen.window.get(), true, file);
  EXPECT_EQ(screen.label1->text(), QStringLiteral("Read feeds"));
  EXPECT_EQ(screen.label2->text(), QStringLiteral("Esci"));  // no key: current caption
  EXPECT_EQ(screen.label3->text(), QStringLiteral("Help"));
  // The Image1 key is present, yet the image gains no text, because it had no caption to replace.
  EXPECT_TRUE(screen.image1->text().isEmpty());
  EXPECT_EQ(screen.menu1->title(), QStringLiteral("Menu EN"));
  EXPECT_EQ(screen.menu6->title(), QStringLiteral("Edit EN"));
  // MenuItem2 and MenuItem12 have no key, so they keep their texts.
  EXPECT_EQ(screen.menuItem2->text(), QStringLiteral("Leggi RSS"));
  EXPECT_EQ(screen.menuItem11->text(), QStringLiteral("Choose language"));
  EXPECT_EQ(screen.menuItem12->text(), QStringLiteral("Reset language"));
  EXPECT_EQ(screen.menuItem7->text(), QString::fromUtf8("Feeds \xE2\x82\xAC"));
  EXPECT_EQ(screen.unnamed->text(), QStringLiteral("no name"));
  // The title stays "Lentix" although both Form1= and caption= are present.
  EXPECT_EQ(screen.window->windowTitle(), QStringLiteral("Lentix"));
}

// Renaming the window to Form4 makes [Form4] the section that is read. With false, the MenuItem
// keys in that section are ignored, while the label still changes.
TEST_F(LanguageFixture, WithoutMenuItemsOnlyControlsTakePart) {
  MainScreen screen;
  screen.window->setObjectName(QStringLiteral("Form4"));
  const TIniFile file(
      LanguageFile("x.lng", "[Form4]\nLabel3=Help\nMenuItem2=back EN\nMenuItem1=M\n"));
  ApplyLanguage(screen.window.get(), false, file);
  EXPECT_EQ(screen.label3->text(), QStringLiteral("Help"));
  EXPECT_EQ(screen.menuItem2->text(), QStringLiteral("Leggi RSS"));
  EXPECT_EQ(screen.menu1->title(), QStringLiteral("Menu"));
}

// A plain QWidget form, not a main window, holding buttons, a label, a list, line edits and a
// plain text edit, to see which kinds take part in the pass.
TEST_F(LanguageFixture, ControlsButtonsEditBoxesAndMemosEmptyCaptionsStayAlone) {
  QWidget form;
  form.setObjectName(QStringLiteral("Form2"));
  form.setWindowTitle(QStringLiteral("Lentix"));
  auto* layout = new QVBoxLayout(&form);
  auto* button1 = Named<QPushButton>(&form, "Button1");
  button1->setText(QStringLiteral("scarica"));
  auto* button3 = Named<QPushButton>(&form, "Button3");
  button3->setText(QStringLiteral("back"));
  // A label whose caption is empty is skipped, even when its key has text. A button whose caption
  // has text is emptied by a key with an empty value (Button3).
  auto* label1 = Named<QLabel>(&form, "Label1");  // empty caption at creation
  // A list widget has no caption: the key is ignored, and its items are not touched.
  auto* editurl = Named<QListWidget>(&form, "editurl");
  editurl->addItem(QStringLiteral("News"));
  auto* box = Named<QLineEdit>(&form, "nomefeed");
  box->setText(QStringLiteral("typed"));
  // An empty line edit counts as an empty caption and stays empty, while nomefeed, which holds
  // text, is replaced.
  auto* emptyBox = Named<QLineEdit>(&form, "edit1");
  auto* memo = Named<QPlainTextEdit>(&form, "Memo1");
  memo->setPlainText(QStringLiteral("line one\nline two\nline three"));
  // The layout only arranges the widgets; each was already owned through its parent.
  for (QWidget* w :
       std::initializer_list<QWidget*>{button1, button3, label1, editurl, box, emptyBox, memo}) {
    layout->addWidget(w);
  }
  const TIniFile file(LanguageFile("x.lng",
                                   "[Form2]\n"
                                   "Button1=download\n"
                                   "Button3=\n"  // present but empty: the caption becomes empty
                                   "Label1=never: empty caption\n"
                                   "edit1=never: empty box\n"
                                   "nomefeed=boxes take part\n"
                                   "Memo1=the whole text, one line\n"
                                   "editurl=a list has no caption\n"));
  ApplyLanguage(&form, false, file);
  EXPECT_EQ(button1->text(), QStringLiteral("download"));
  EXPECT_EQ(button3->text(), QString());
  EXPECT_EQ(label1->text(), QString());
  EXPECT_EQ(emptyBox->text(), QString());
  EXPECT_EQ(box->text(), QStringLiteral("boxes take part"));
  // The memo's three lines are replaced by the single-line value as a whole.
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("the whole text, one line"));
  EXPECT_EQ(editurl->count(), 1);
  EXPECT_EQ(editurl->item(0)->text(), QStringLiteral("News"));
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Lentix"));
}

// The file has a generico section and a section that differs from Form1 only by a trailing space;
// neither counts as Form1's section, so Label3 keeps "Guida".
TEST_F(LanguageFixture, AFileWithoutTheScreensSectionLeavesTheCaptions) {
  MainScreen screen;
  const TIniFile file(LanguageFile("x.lng", "[generico]\nCL_riavvio=x\n[form1 ]\nLabel3=Help\n"));
  ApplyLanguage(screen.window.get(), true, file);
  EXPECT_EQ(screen.label3->text(), QStringLiteral("Guida"));
  ApplyLanguage(nullptr, true, file);  // nothing to do, no crash
}

// ChangeLanguage asks for a file, stores its full path under [sito] language, and shows the notice
// followed by the file name.
TEST_F(LanguageFixture, ChangeLanguageWritesThePathAndShowsTheNoticeWithTheFileName) {
  ScriptedDialogs dialogs;
  ScriptedDevice device;
  WriteFileBytes(dir_ / "Lentix.ini", "[sito]\nurl = http://s/\nlanguage=ITA\n\n[urls]\nNews=n\n");
  const std::string chosen = LanguageFile("English.lng", "[Form1]\nLabel3=Help\n");
  // The scripted device answers the next file dialog with this path.
  device.AnswerFileDialog(QString::fromStdString(chosen));
  ChangeLanguage(kNotice);
  ASSERT_EQ(device.fileDialogCalls.size(), 1u);
  const ScriptedDevice::FileDialogCall& call = device.fileDialogCalls[0];
  // Mode 0 with no initial path and no default extension. The filters form a NUL-separated list of
  // description/pattern pairs, ended by a second NUL.
  EXPECT_EQ(call.mode, 0);
  EXPECT_EQ(call.initial, QString());
  EXPECT_EQ(call.filters, QStringLiteral("language files (*.lng)") + QChar(u'\0') +
                              QStringLiteral("*.lng") + QChar(u'\0') + QChar(u'\0'));
  // 22 characters for "language files (*.lng)", one NUL, 5 for "*.lng", then two NULs: 30 in all.
  EXPECT_EQ(call.filters.size(), 22 + 1 + 5 + 1 + 1);
  EXPECT_EQ(call.defaultExtension, QString());
  // Only the language value changes. The spaces around '=' in the url line go, the blank line and
  // [urls] stay, and every line now ends in CRLF.
  EXPECT_EQ(SettingsBytes(),
            "[sito]\r\nurl=http://s/\r\nlanguage=" + chosen + "\r\n\r\n[urls]\r\nNews=n\r\n");
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_EQ(dialogs.Shown()[0].kind, ShownBox::Kind::Message);
  // The notice is followed by one space and only the file name, not the full path.
  EXPECT_EQ(dialogs.Shown()[0].text,
            QStringLiteral(
                "Riavviare l'applicazione per rendere effettivo il nuovo language English.lng"));
}

// With no settings file, one is created holding just [sito] and the language key. The chosen file
// need not exist: the path is stored as given, with its non-ASCII folder and name.
TEST_F(LanguageFixture, ChangeLanguageWithoutSettingsFileCreatesOnlySito) {
  ScriptedDialogs dialogs;
  ScriptedDevice device;
  const std::string chosen = (dir_ /
                              "Fran\xC3\xA7"
                              "ais" /
                              "\xE6\x97\xA5\xE6\x9C\xAC.lng")
                                 .string();
  device.AnswerFileDialog(QString::fromUtf8(chosen.c_str()));
  ChangeLanguage(QStringLiteral("Restart"));
  EXPECT_EQ(SettingsBytes(), "[sito]\r\nlanguage=" + chosen + "\r\n");  // UTF-8 bytes
  ASSERT_EQ(dialogs.Texts().size(), 1u);
  // The notice passed in, a space, then the name after the last slash.
  EXPECT_EQ(dialogs.Texts()[0], QString::fromUtf8("Restart \xE6\x97\xA5\xE6\x9C\xAC.lng"));
}

// An answer of exactly "CANCEL", or an empty answer, counts as cancelling. Each call still opens
// the dialog, but nothing is written and no box appears. The queued answers are used in order, one
// per call.
TEST_F(LanguageFixture, CancelOrAnEmptyAnswerChangesNothingAndShowsNothing) {
  ScriptedDialogs dialogs;
  ScriptedDevice device;
  device.AnswerFileDialog(QStringLiteral("CANCEL"));
  device.AnswerFileDialog(QString());
  ChangeLanguage(kNotice);
  ChangeLanguage(kNotice);
  EXPECT_EQ(device.fileDialogCalls.size(), 2u);
  EXPECT_TRUE(dialogs.Shown().empty());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "Lentix.ini"));
  // "cancel" in other letters is a path like any other
  device.AnswerFileDialog(QStringLiteral("cancel"));
  ChangeLanguage(kNotice);
  // The lower-case answer is stored as the language path.
  EXPECT_EQ(SettingsBytes(), "[sito]\r\nlanguage=cancel\r\n");
  EXPECT_EQ(dialogs.Texts().size(), 1u);
}

// ResetLanguage stores ITA, the built-in marker, in place of the path, and shows the notice
// without any file name. It does so on every call, even when ITA is already stored.
TEST_F(LanguageFixture, ResetLanguageWritesItaAndAlwaysShowsTheNoticeAlone) {
  ScriptedDialogs dialogs;
  const std::string english = LanguageFile("English.lng", "[Form1]\nLabel3=Help\n");
  WriteFileBytes(dir_ / "Lentix.ini", "[sito]\nlanguage=" + english + "\n");
  ResetLanguage(kNotice);
  EXPECT_EQ(SettingsBytes(), "[sito]\r\nlanguage=ITA\r\n");
  ResetLanguage(kNotice);  // already built-in: the notice all the same
  ASSERT_EQ(dialogs.Texts().size(), 2u);
  EXPECT_EQ(dialogs.Texts()[0], kNotice);
  EXPECT_EQ(dialogs.Texts()[1], kNotice);
  // The next start uses the built-in language although the file is still there.
  EXPECT_EQ(LanguageFilePath(ReadLanguageSetting(TIniFile(SettingsFilePath()))), std::nullopt);
}

// A directory sits where Lentix.ini should be, so the write fails. Both commands throw this exact
// error, and no box has been shown by then, because the settings are written before the notice.
TEST_F(LanguageFixture, ASettingsFileThatCannotBeWrittenThrowsBeforeAnyBox) {
  ScriptedDialogs dialogs;
  ScriptedDevice device;
  std::filesystem::create_directory(dir_ / "Lentix.ini");  // a folder where the file should be
  device.AnswerFileDialog(QStringLiteral("/x/English.lng"));
  const std::string error = "Unable to create file \"" + SettingsFilePath() + "\"";
  try {
    ChangeLanguage(kNotice);
    // Reached only if the call returned without throwing.
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(e.what(), error);
  }
  try {
    ResetLanguage(kNotice);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(e.what(), error);
  }
  EXPECT_TRUE(dialogs.Shown().empty());
}

// The whole road: choose a file, nothing changes until the next start, which applies it.
TEST_F(LanguageFixture, TheChoiceShowsAfterTheNextStart) {
  ScriptedDialogs dialogs;
  ScriptedDevice device;
  const std::string english = LanguageFile("English.lng", "[Form1]\r\nLabel3=Help\r\n");
  // Mimics a program start: it builds a new screen, reads the stored setting, and applies the
  // language file only when LanguageFilePath returns one.
  auto start = [] {
    auto screen = std::make_unique<MainScreen>();
    const std::string setting = ReadLanguageSetting(TIniFile(SettingsFilePath()));
    if (const std::optional<std::string> file = LanguageFilePath(setting)) {
      const TIniFile language(*file);
      ApplyLanguage(screen->window.get(), true, language);
    }
    return screen;
  };
  auto first = start();
  device.AnswerFileDialog(QString::fromStdString(english));
  ChangeLanguage(kNotice);
  // The screen built before the change keeps its Italian caption, because the command writes only
  // the setting.
  EXPECT_EQ(first->label3->text(), QStringLiteral("Guida"));
  auto second = start();
  EXPECT_EQ(second->label3->text(), QStringLiteral("Help"));
  std::filesystem::remove(english);  // a stored path whose file is gone: built-in, no message
  auto third = start();
  EXPECT_EQ(third->label3->text(), QStringLiteral("Guida"));
  // The one box is ChangeLanguage's notice; starting with a vanished file shows nothing.
  EXPECT_EQ(dialogs.Texts().size(), 1u);
}

}  // namespace lentix::test
