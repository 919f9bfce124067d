#pragma once
#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/ScreenSetup.h"

class QWidget;

namespace lentix::test {

// The screens over the shared screen setup, created when the test has put its settings in place,
// with what the download and reading tests need.
class ScreensFixture : public ::testing::Test {
 protected:
  // Creates the screens as start-up does (after the settings file is in place) / destroys them.
  void CreateScreens() { screens_.emplace(); }
  void DeleteScreens() { screens_.reset(); }
  static void SetWorkArea(int width, int height) { ScreenSetup::SetWorkArea(width, height); }
  void WriteSettings(std::string_view text) { setup_.WriteSettings(text); }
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

  ScreenSetup setup_;
  TempDir& folder_ = setup_.folder;
  ScriptedDialogs& dialogs_ = setup_.dialogs;
  ScriptedDevice& device_ = setup_.device;

 private:
  std::optional<CreatedScreens> screens_;
};

}  // namespace lentix::test
