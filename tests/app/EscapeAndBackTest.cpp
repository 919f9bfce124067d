// Escape and the Back key leave the screens whose design has a close or back command; without a
// window manager (kiosk and phone shells) nothing else would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/Forms.h"
#include "app/Unit1.h"
#include "feedlist/Unit4.h"
#include "feeds/Unit2.h"
#include "help/Unit3.h"
#include "reading/Unit5.h"
#include "reading/Unit6.h"
#include "support/ScreenSetup.h"
#include "support/ScriptedDialogs.h"

namespace lentix::test {
namespace {

constexpr Qt::Key kKeys[] = {Qt::Key_Escape, Qt::Key_Back};

class EscapeAndBack : public ::testing::Test {
 protected:
  ScreenSetup setup;
};

// Shows `screen` in front, presses the key on its focused control, and tells which window is
// active afterwards.
QWidget* ActiveAfterKey(QWidget& screen, Qt::Key key) {
  EXPECT_TRUE(QTest::qWaitForWindowActive(&screen)) << screen.objectName().toStdString();
  QWidget* target = screen.focusWidget() != nullptr ? screen.focusWidget() : &screen;
  QTest::keyClick(target, key);
  QApplication::processEvents();
  return QApplication::activeWindow();
}

TEST_F(EscapeAndBack, TheFeedChoiceFeedListAndReadingScreensGoBack) {
  CreatedScreens screens;
  Form1->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
  struct Case {
    const char* screen;
    std::function<void()> open;
    QWidget* opened;
    QWidget* behind;
  };
  const Case cases[] = {
      {"feed choice", [] { Form1->MenuItem2->trigger(); }, Form2, Form1},
      {"feed list", [] { Form1->MenuItem7->trigger(); }, Form4, Form1},
      {"reading", [] { Form5->show(), Form5->raise(), Form5->activateWindow(); }, Form5, Form2},
  };
  for (const Case& c : cases) {
    for (const Qt::Key key : kKeys) {
      SCOPED_TRACE(::testing::Message() << c.screen << ", key " << key);
      c.open();
      EXPECT_EQ(ActiveAfterKey(*c.opened, key), c.behind);
    }
  }
}

TEST_F(EscapeAndBack, CloseTheHelpScreenAndTheFullTextView) {
  CreatedScreens screens;
  Form1->show();
  struct Case {
    const char* screen;
    QDialog* dialog;
    std::function<void()> showModally;
  };
  const Case cases[] = {
      {"help", Form3, [] { Form1->MenuItem4->trigger(); }},
      {"full text view", Form6, [] { Form5->Image1Click(); }},
  };
  for (const Case& c : cases) {
    for (const Qt::Key key : kKeys) {
      SCOPED_TRACE(::testing::Message() << c.screen << ", key " << key);
      bool stillOpen = false;
      QTimer::singleShot(0, c.dialog, [&] {
        ActiveAfterKey(*c.dialog, key);
        // Should the key not close it, close it here so the test ends and reports.
        stillOpen = c.dialog->isVisible();
        c.dialog->done(QDialog::Rejected);
      });
      c.showModally();
      EXPECT_FALSE(stillOpen);
      EXPECT_FALSE(c.dialog->isVisible());
    }
  }
}

}  // namespace
}  // namespace lentix::test
