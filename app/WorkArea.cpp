#include "app/WorkArea.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <optional>

#include "app/WindowFrame.h"

namespace lentix {

namespace {

std::optional<WorkAreaMetrics>& Fixed() {
  static std::optional<WorkAreaMetrics> fixed;
  return fixed;
}

// Computed afresh at every call: the display may change while the program runs.
WorkAreaMetrics Current() {
  if (Fixed()) {
    return *Fixed();
  }
  WorkAreaMetrics metrics;
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    metrics.left = area.left();
    metrics.top = area.top();
    metrics.right = area.left() + area.width();
    metrics.bottom = area.top() + area.height();
  }
  QStyle* style = QApplication::style();
  metrics.menuBarHeight = style->pixelMetric(QStyle::PM_TitleBarHeight);
  // Under a window manager the screen gets what its frame leaves; without one (or when it
  // does not tell its frame) a border of the style's width is kept on each side.
  if (const std::optional<WindowFrame> frame = WindowManagerFrame()) {
    metrics.left += frame->left;
    metrics.right -= frame->right;
    metrics.top += frame->top;
    metrics.bottom -= frame->bottom;
  } else {
    metrics.borderWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth);
  }
  return metrics;
}

}  // namespace

int WorkAreaWidth() {
  const WorkAreaMetrics m = Current();
  return m.right - m.left - 2 * m.borderWidth;
}

int WorkAreaHeight() {
  const WorkAreaMetrics m = Current();
  return m.bottom - m.top - 2 * m.borderWidth - m.menuBarHeight;
}

void SetWorkAreaMetrics(const WorkAreaMetrics* metrics) {
  if (metrics != nullptr) {
    Fixed() = *metrics;
  } else {
    Fixed().reset();
  }
}

}  // namespace lentix
