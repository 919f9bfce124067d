#pragma once
#include <QDialog>

class QPlainTextEdit;

namespace lentix {

// The help screen: a read-only memo with the server's address line and the help text, shown
// modally and closed as soon as another window becomes active.
class TForm3 : public QDialog {
  Q_OBJECT

 public:
  TForm3();

  QPlainTextEdit* Memo1;

  void FormCreate();
  void FormDeactivate();

 protected:
  void changeEvent(QEvent* event) override;
};

}  // namespace lentix
