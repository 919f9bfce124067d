#pragma once
#include <QDialog>
#include <QFont>
#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace lentix {

// A font as the screens' designs give it: a face and a height. A negative height is the height of
// the characters in pixels; a positive one the height of the whole character cell (characters
// and the leading above them), so the largest size whose lines are at most that tall. A face
// that cannot be drawn at that size or weight is replaced by Arial.
QFont ScreenFont(const char* face, int height, bool bold = false);

// Gives a control a text colour and, for edits, a background colour.
void SetColours(QWidget& control, const QColor& text, const QColor& background = {});

// Shows a screen (restored when minimised), brings it to the front and makes it the active
// window; `focus`, when given, gets the keyboard focus.
void BringToFront(QWidget& screen, QWidget* focus = nullptr);

// Escape and the Back key run the screen's close or back command while the screen is active.
void OnEscapeOrBack(QWidget& screen, const std::function<void()>& command);

// Remembers the active window and its focused control while a box or a modal screen is open and
// gives them back when it closes: with no window manager nobody else does, and the next keys
// would be lost. When no window is active yet (an activation asked for just before is still on
// its way), `opener`'s window gets the keyboard back.
class FocusReturn {
 public:
  explicit FocusReturn(QWidget* opener = nullptr);
  ~FocusReturn();
  FocusReturn(const FocusReturn&) = delete;
  FocusReturn& operator=(const FocusReturn&) = delete;

 private:
  QPointer<QWidget> window_;
  QPointer<QWidget> focus_;
};

// Shows `modal` modally over `opener` and gives the keyboard back to `opener` when it closes.
int ExecOver(QDialog& modal, QWidget& opener);

}  // namespace lentix
