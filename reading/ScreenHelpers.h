#pragma once
#include <QFont>
#include <QPalette>
#include <QWidget>

// A font as the screens' designs name it: a face and a character height in pixels.
inline QFont ScreenFont(const char* face, int pixelSize, bool bold = false) {
  QFont font(QString::fromLatin1(face));
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

// Gives a control a text colour and, for edits, a background colour.
inline void SetColours(QWidget& control, const QColor& text, const QColor& background = {}) {
  QPalette palette = control.palette();
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Text, text);
  if (background.isValid()) {
    palette.setColor(QPalette::Base, background);
  }
  control.setPalette(palette);
}

// Shows a screen, brings it to the front and gives one of its controls the keyboard focus.
inline void BringToFront(QWidget& screen, QWidget& focus) {
  screen.show();
  screen.raise();
  screen.activateWindow();
  focus.setFocus();
}
