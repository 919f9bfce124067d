// The real boxes (no scripted dialogs): focus comes back to the screen that opened a box, and the
// file dialog fits the work area.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/Dialogs.h"
#include "app/Forms.h"
#include "app/Unit1.h"
#include "app/WorkArea.h"
#include "device/Device.h"
#include "feedlist/Unit4.h"
#include "support/ScreenSetup.h"

namespace lentix::test {
namespace {

// The Qt boxes and device services instead of the scripted ones, for one scope.
struct RealBoxes {
  RealBoxes() {
    SetDialogs(nullptr);
    SetDevice(nullptr);
  }
};

// Runs `open`, which shows a box modally, and closes the box from inside its loop once it is up,
// after `check` has looked at it.
void CloseBoxWhenShown(const std::function<void()>& open,
                       const std::function<void(QDialog&)>& check = {}) {
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen = true;
    if (check) {
      check(*box);
    }
    box->reject();
  });
  open();
  EXPECT_TRUE(seen);
}

TEST(Boxes, FocusReturnsToTheControlOfTheScreenThatOpenedTheBox) {
  ScreenSetup setup;
  RealBoxes real;
  CreatedScreens screens;
  Form1->MenuItem7->trigger();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form4));
  const struct {
    const char* box;
    std::function<void()> open;
  } cases[] = {
      {"message", [] { CurrentDialogs().ShowMessage("errore"); }},
      {"error", [] { CurrentDialogs().ShowError("unknown exception"); }},
      {"question",
       [] { CurrentDialogs().Ask(Form4, "Confirm", "Vuoi?", Dialogs::Buttons::YesNo); }},
      {"input box", [] { CurrentDialogs().InputBox("Kb cost", QString(), QString()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    Form4->edit1->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() == Form4->edit1; }));
    CloseBoxWhenShown(c.open);
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == Form4; }));
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() == Form4->edit1; }));
  }
}

TEST(Boxes, TheFileDialogFitsTheWorkAreaWithItsButtonsInside) {
  ScreenSetup setup;
  RealBoxes real;
  CreatedScreens screens;
  Form1->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
  CloseBoxWhenShown(
      [] {
        EXPECT_EQ(CurrentDevice().myOpenSaveDialog(0, QString(), "opml files (*.opml)", "opml"),
                  QStringLiteral("CANCEL"));
      },
      [](QDialog& box) {
        ASSERT_NE(qobject_cast<QFileDialog*>(&box), nullptr);
        EXPECT_LE(box.width(), WorkAreaWidth());
        EXPECT_LE(box.height(), WorkAreaHeight());
        for (const QAbstractButton* button : box.findChildren<QAbstractButton*>()) {
          if (button->isVisibleTo(&box) && !button->text().isEmpty()) {
            const QRect inBox(button->mapTo(&box, QPoint(0, 0)), button->size());
            EXPECT_TRUE(box.rect().contains(inBox)) << button->text().toStdString();
          }
        }
      });
}

}  // namespace
}  // namespace lentix::test
