/*
 * Implements the Dialogs interface with Qt and holds the switch that chooses which implementation
 * is in use. Each box is a modal QMessageBox or QInputDialog, owned by the active window or the
 * given owner, with its text shown as plain text. A FocusReturn lives for as long as each box is
 * open, so the window and control that had the keyboard get it back afterwards. CurrentDialogs
 * returns whatever SetDialogs last installed, and falls back to the Qt implementation kept in a
 * function-local static.
 */
#include "app/Dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

#include "app/ScreenHelpers.h"

namespace lentix {

namespace {

// Outside text (titles, feed names, server messages) must never be read as rich text.
void ShowPlainBox(QWidget* owner, const QString& caption, const QString& text,
                  QMessageBox::Icon icon) {
  const FocusReturn focusReturn(owner);
  QMessageBox box(icon, caption, text, QMessageBox::Ok, owner);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

class QtDialogs final : public Dialogs {
 public:
  void ShowMessage(const QString& text) override {
    ShowPlainBox(QApplication::activeWindow(), QApplication::applicationName(), text,
                 QMessageBox::NoIcon);
  }
  void ShowError(const QString& text) override {
    ShowPlainBox(QApplication::activeWindow(), QStringLiteral("Error"), text,
                 QMessageBox::Critical);
  }
  Answer Ask(QWidget* owner, const QString& caption, const QString& text,
             Buttons buttons) override {
    const FocusReturn focusReturn(owner);
    QMessageBox box(
        QMessageBox::NoIcon, caption, text,
        buttons == Buttons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    const int result = box.exec();
    // With only an OK button the box's result is not read: any way of closing it answers Ok.
    if (buttons == Buttons::Ok) {
      return Answer::Ok;
    }
    // For Yes/No, anything other than Yes answers No.
    return result == QMessageBox::Yes ? Answer::Yes : Answer::No;
  }
  QString InputBox(const QString& caption, const QString& prompt,
                   const QString& defaultText) override {
    const FocusReturn focusReturn;
    bool accepted = false;
    QString text = QInputDialog::getText(QApplication::activeWindow(), caption, prompt,
                                         QLineEdit::Normal, defaultText, &accepted);
    // Cancelling returns defaultText, whatever was typed.
    return accepted ? text : defaultText;
  }
};

// The pointer sits in a function-local static, so it is null before its first use, whatever order
// other statics are built in.
Dialogs*& Installed() {
  static Dialogs* installed = nullptr;
  return installed;
}

}  // namespace

Dialogs& CurrentDialogs() {
  static QtDialogs qtDialogs;
  return Installed() != nullptr ? *Installed() : qtDialogs;
}

void SetDialogs(Dialogs* dialogs) { Installed() = dialogs; }

}  // namespace lentix
