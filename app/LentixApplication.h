#pragma once
#include <QApplication>

namespace lentix {

// The application object whose event dispatch reports an exception that escapes an event
// handler in the standard error box, then goes on with the next event.
class LentixApplication : public QApplication {
 public:
  LentixApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace lentix
