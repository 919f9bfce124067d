#include "app/ScreenHelpers.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeySequence>
#include <QShortcut>

namespace lentix {

namespace {

// Drawn for a face that has no such size or weight: the outline face closest to MS Sans Serif
// (Liberation Sans through fontconfig), with a real bold.
constexpr const char* kScalableStandIn = "Arial";

QFont Sized(const char* face, int height, bool bold) {
  QFont font(QString::fromLatin1(face));
  font.setBold(bold);
  if (height < 0) {
    font.setPixelSize(-height);
    return font;
  }
  int size = height;
  font.setPixelSize(size);
  while (size > 1 && QFontMetrics(font).height() > height) {
    font.setPixelSize(--size);
  }
  return font;
}

}  // namespace

// A face made of bitmaps has one size and no bold (MS Sans Serif here: its 8-point bitmap, 11
// pixels above the base line); other sizes and bold come from the stand-in. Faces not installed
// are left to fontconfig's choice.
QFont ScreenFont(const char* face, int height, bool bold) {
  QFont font = Sized(face, height, bold);
  const QString family = QString::fromLatin1(face);
  if (QFontInfo(font).family() != family || QFontDatabase::isScalable(family)) {
    return font;
  }
  const QFontMetrics metrics(font);
  const bool served =
      !bold && (height < 0 ? metrics.ascent() == -height : metrics.height() <= height);
  return served ? font : Sized(kScalableStandIn, height, bold);
}

void SetColours(QWidget& control, const QColor& text, const QColor& background) {
  QPalette palette = control.palette();
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Text, text);
  if (background.isValid()) {
    palette.setColor(QPalette::Base, background);
  }
  control.setPalette(palette);
}

void BringToFront(QWidget& screen, QWidget* focus) {
  screen.setWindowState(screen.windowState() & ~Qt::WindowMinimized);
  screen.show();
  screen.raise();
  screen.activateWindow();
  if (focus != nullptr) {
    focus->setFocus();
  }
}

void OnEscapeOrBack(QWidget& screen, const std::function<void()>& command) {
  for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Back}) {
    auto* shortcut = new QShortcut(QKeySequence(key), &screen);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, &screen, command);
  }
}

FocusReturn::FocusReturn(QWidget* opener)
    : window_(QApplication::activeWindow()), focus_(QApplication::focusWidget()) {
  if (window_ == nullptr && opener != nullptr) {
    window_ = opener->window();
  }
}

FocusReturn::~FocusReturn() {
  if (window_ == nullptr || !window_->isVisible()) {
    return;
  }
  window_->activateWindow();
  if (focus_ != nullptr && focus_->isVisible() && focus_->window() == window_) {
    focus_->setFocus(Qt::OtherFocusReason);
  }
}

int ExecOver(QDialog& modal, QWidget& opener) {
  const FocusReturn focusReturn(&opener);
  return modal.exec();
}

}  // namespace lentix
