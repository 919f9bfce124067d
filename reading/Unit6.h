#pragma once
#include <QDialog>

class QPlainTextEdit;

namespace lentix {

class ImageButton;

// The full text view: the reading screen's text over nearly the whole screen, shown modally.
class TForm6 : public QDialog {
  Q_OBJECT

 public:
  TForm6();

  ImageButton* Image1;
  ImageButton* Image2;
  ImageButton* Image3;
  QPlainTextEdit* Memo1;

  void FormCreate();
  void FormDeactivate();
  void Image1Click();
  void Image2Click();
  void Image3Click();

 protected:
  void changeEvent(QEvent* event) override;
};

}  // namespace lentix
