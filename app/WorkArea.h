#pragma once

namespace lentix {

// The part of the display a screen may use. Production reads the primary screen's available
// geometry less the window manager's frame (app/WindowFrame.h), and the style's metrics; tests
// set fixed figures.
struct WorkAreaMetrics {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int borderWidth = 0;    // one window border
  int menuBarHeight = 0;  // one menu bar
};

// Width available to a screen: work area width minus two borders.
int WorkAreaWidth();
// Height available to a screen's contents: work area height minus two borders and one menu bar.
int WorkAreaHeight();

// Fixes the metrics (tests); nullptr returns to the display's own.
void SetWorkAreaMetrics(const WorkAreaMetrics* metrics);

}  // namespace lentix
