/*
 * Wraps Qt's event dispatch so that an exception escaping any handler is shown in the error box
 * instead of ending the program; that event then counts as not handled.
 */
#include "app/LentixApplication.h"

#include <exception>

#include "app/Dialogs.h"

namespace lentix {

LentixApplication::LentixApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool LentixApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    CurrentDialogs().ShowError(QString::fromUtf8(error.what()));
  } catch (...) {
    CurrentDialogs().ShowError(QStringLiteral("unknown exception"));
  }
  return false;
}

}  // namespace lentix
