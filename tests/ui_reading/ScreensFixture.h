#pragma once
#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/WorkArea.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

class QWidget;

// Readable geometry in failure messages.
inline void PrintTo(const QRect& rect, std::ostream* out) {
  *out << "(" << rect.x() << ", " << rect.y() << ", " << rect.width() << " x " << rect.height()
       << ")";
}

inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace lentix::test {

// The feed choice screen, the reading screen and the full text view, created the way start-up
// creates them, over a program folder of their own and a work area of the design size, with
// scripted dialogs and device.
class ScreensFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates the screens (after the settings file is in place) / destroys them.
  void CreateScreens();
  void DeleteScreens();
  // Work area metrics giving WorkAreaWidth() == width and WorkAreaHeight() == height.
  static void SetWorkArea(int width, int height);
  void WriteSettings(std::string_view text);
  // A feed document of the compression server holding the given items (title, description).
  static std::string FeedDocument(std::uint64_t originalSize,
                                  const std::vector<std::pair<std::string, std::string>>& items);
  // The pixel at point of what the widget shows now.
  static QRgb PixelAt(QWidget& widget, QPoint point);
  // The bytes gzip-compressed as one member.
  static std::string Gzip(std::string_view bytes);
  // Runs the event loop until condition holds; false when it still fails after ten seconds.
  static bool WaitUntil(const std::function<bool()>& condition);
  // Selects the feed, taps "scarica" and runs the loop until the reply has ended (done or error).
  void DownloadFeed(int row);
  // Taps the reading screen's full-view button and runs `whileOpen` inside the view's modal
  // display; the view is closed afterwards in any case, so a failing check cannot hang the test.
  static void OpenFullView(const std::function<void()>& whileOpen);

  TempDir folder_;
  ScriptedDialogs dialogs_;
  ScriptedDevice device_;
};

}  // namespace lentix::test
