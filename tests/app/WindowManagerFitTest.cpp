// Under a window manager with title bars every screen, frame included, lies on the display, and
// every control of it lies inside the client area the window really got: nothing is cut at the
// bottom. Run by under_window_manager.py on a display of a pocket device's size with a window
// manager; skipped anywhere else.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <string>

#include "app/Forms.h"
#include "app/Unit1.h"
#include "app/WorkArea.h"
#include "feedlist/Unit4.h"
#include "feeds/Unit2.h"
#include "help/Unit3.h"
#include "reading/Unit5.h"
#include "reading/Unit6.h"
#include "support/ScreenSetup.h"

namespace lentix::test {
namespace {

constexpr int kGenerousMs = 20000;

std::string Text(const QRect& rect) {
  return std::to_string(rect.x()) + "," + std::to_string(rect.y()) + " " +
         std::to_string(rect.width()) + "x" + std::to_string(rect.height());
}

// The window, its frame included, on the display; its visible controls inside its client area.
void ExpectFits(QWidget& screen) {
  SCOPED_TRACE(screen.objectName().toStdString());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen, kGenerousMs));
  const QRect display = screen.screen()->geometry();
  // The frame the window manager added, as it reports it.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return screen.frameGeometry() != screen.geometry(); }, kGenerousMs))
      << "no frame: is a window manager running?";
  EXPECT_TRUE(display.contains(screen.frameGeometry()))
      << "frame " << Text(screen.frameGeometry()) << " on display " << Text(display);
  const QRect client = screen.rect();
  for (const QWidget* control : screen.findChildren<QWidget*>()) {
    if (control->isWindow() || !control->isVisibleTo(&screen)) {
      continue;
    }
    const QRect bounds(control->mapTo(&screen, QPoint(0, 0)), control->size());
    EXPECT_TRUE(client.contains(bounds)) << control->objectName().toStdString() << " "
                                         << Text(bounds) << " in client area " << Text(client);
  }
}

TEST(WindowManagerFit, EveryScreenAndItsControlsLieInsideTheClientAreaItGets) {
  if (!qEnvironmentVariableIsSet("LENTIX_TEST_UNDER_WINDOW_MANAGER") ||
      QGuiApplication::platformName() != QStringLiteral("xcb")) {
    GTEST_SKIP() << "needs an X display with a window manager (under_window_manager.py)";
  }
  ScreenSetup setup;
  SetWorkAreaMetrics(nullptr);  // the display's own work area and the window manager's frame
  CreatedScreens screens;
  Form1->show();
  ExpectFits(*Form1);
  Form1->MenuItem2->trigger();  // the feed choice screen over the main screen
  ExpectFits(*Form2);
  Form1->MenuItem7->trigger();  // the feed list screen
  ExpectFits(*Form4);
  for (QWidget* screen : std::initializer_list<QWidget*>{Form5, Form6, Form3}) {
    screen->show();
    ExpectFits(*screen);
    screen->hide();
  }
}

}  // namespace
}  // namespace lentix::test
