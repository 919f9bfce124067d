/*
 * Checks start-up and the message loop. It verifies the order in which screens are created,
 * through the title changes each one receives, and that the titles and the server's help line
 * survive a language file. It also checks that destroying the screens clears the global pointers,
 * that an exception from a handler shows an error box while the loop goes on, and that closing the
 * main window ends the loop.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

#include "app/Forms.h"
#include "app/ProgramEntry.h"
#include "app/Unit1.h"
#include "help/Unit3.h"
#include "support/ScreenSetup.h"
#include "support/ScriptedDialogs.h"

namespace lentix::test {
namespace {

// Records the captions screens receive, in order.
class CaptionLog : public QObject {
 public:
  // Filtering at the application level sees the events of every object, including screens created
  // later, so the log must exist before CreatedScreens.
  CaptionLog() { QCoreApplication::instance()->installEventFilter(this); }
  ~CaptionLog() override { QCoreApplication::instance()->removeEventFilter(this); }
  std::vector<std::string> entries;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::WindowTitleChange && widget != nullptr && widget->isWindow()) {
      entries.push_back(widget->objectName().toStdString() + " " +
                        widget->windowTitle().toStdString());
    }
    // Returning false lets every event still reach its widget.
    return false;
  }
};

TEST(StartUp, CreatesTheScreensInOrderAndCompletesTheTitles) {
  ScreenSetup setup;
  CaptionLog log;
  CreatedScreens screens;
  // Form1 is titled twice: "Lentix" first, then "Lentix 2.1" once Form4 exists.
  EXPECT_EQ(log.entries, (std::vector<std::string>{
                             "Form1 Lentix", "Form2 Scelta RSS", "Form3 Guida", "Form4 Settaggi",
                             "Form1 Lentix 2.1", "Form5 Lentix", "Form6 Lentix"}));
  EXPECT_TRUE(Form1 && Form2 && Form3 && Form4 && Form5 && Form6);
  EXPECT_TRUE(Form3->Memo1->toPlainText().startsWith(QStringLiteral("Lentix 2.1\n/index.php\n")))
      << Form3->Memo1->toPlainText().left(60).toStdString();
}

TEST(StartUp, TheTitlesHoldUnderALanguageFileThatReplacesTheHelpText) {
  ScreenSetup setup;
  const std::filesystem::path language = setup.folder / "english.lng";
  WriteFileBytes(language, "[Form3]\r\nMemo1=Just one line\r\n[Form1]\r\nLabel1=Read\r\n");
  WriteFileBytes(setup.SettingsFile(), "[sito]\r\nlanguage=" + language.string() + "\r\n");
  CreatedScreens screens;
  // The server's address line stays: a help text of the language file cannot lose it.
  EXPECT_EQ(Form3->Memo1->toPlainText(), QStringLiteral("Lentix 2.1\n/index.php\nJust one line"));
  EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Lentix 2.1"));
  EXPECT_EQ(Form1->Label1->text(), QStringLiteral("Read"));
}

TEST(StartUp, DestroyingTheScreensClearsTheGlobals) {
  ScreenSetup setup;
  { CreatedScreens screens; }
  EXPECT_FALSE(Form1 || Form2 || Form3 || Form4 || Form5 || Form6);
}

TEST(MessageLoop, AnExceptionFromAHandlerShowsTheErrorBoxAndTheLoopGoesOn) {
  ScreenSetup setup;
  ScriptedDialogs& dialogs = setup.dialogs;
  CreatedScreens screens;
  // MenuItem10's input dialog is answered "tre euro", which the handler cannot read as a number
  // and so throws.
  dialogs.AnswerInput(QStringLiteral("tre euro"));
  bool wentOn = false;
  // The two zero-delay timers are queued in this order, so the second one runs only if the loop
  // survives the first one's exception.
  QTimer::singleShot(0, Form1->MenuItem10, &QAction::trigger);
  QTimer::singleShot(0, Form1, [&] {
    wentOn = true;
    Form1->MenuItem5->trigger();  // "Esci" ends the loop
  });
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_TRUE(wentOn);
  // The second box shown must be the error built from the exception's text, and no settings file
  // may have been written.
  ASSERT_EQ(dialogs.Shown().size(), 2u);
  EXPECT_EQ(dialogs.Shown()[1].kind, ShownBox::Kind::Error);
  EXPECT_EQ(dialogs.Shown()[1].text, QStringLiteral("\"tre euro\" is an invalid float"));
  EXPECT_FALSE(std::filesystem::exists(setup.SettingsFile()));
}

TEST(MessageLoop, ClosingTheMainWindowEndsTheLoop) {
  ScreenSetup setup;
  CreatedScreens screens;
  Form1->show();
  QTimer::singleShot(0, Form1, [] { Form1->close(); });
  EXPECT_EQ(QApplication::exec(), 0);
}

}  // namespace
}  // namespace lentix::test
