#include "help/Unit3.h"

#include <QEvent>
#include <QPlainTextEdit>

#include "help/HelpBody.h"

TForm3::TForm3() : Memo1(new QPlainTextEdit(this)) {
  setObjectName(QStringLiteral("Form3"));
  setWindowTitle(QStringLiteral("Guida"));
  setFixedSize(240, 210);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setGeometry(0, 0, 240, 200);
  Memo1->setReadOnly(true);
  Memo1->setPlainText(QString::fromUtf8(kHelpBody));
}

void TForm3::FormCreate() {}

void TForm3::FormDeactivate() {}

void TForm3::changeEvent(QEvent* event) { QDialog::changeEvent(event); }
