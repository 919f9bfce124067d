/*
 * The full text view as a dialog: a read-only text area with an up, a down and a back arrow down
 * its left side. FormCreate stretches the 240 by 210 design layout to the work area. The up and
 * down arrows scroll the text by two lines. The back arrow, Escape or Back, and losing activation
 * each close it.
 */
#include "reading/Unit6.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "app/EmbeddedImages.h"
#include "app/ImageButton.h"
#include "app/ScreenHelpers.h"
#include "app/WorkArea.h"

namespace lentix {

namespace {
constexpr int kDesignWidth = 240;
constexpr int kDesignHeight = 210;
constexpr int kScrollLines = 2;
}  // namespace

TForm6::TForm6()
    : Image1(new ImageButton(this)),
      Image2(new ImageButton(this)),
      Image3(new ImageButton(this)),
      Memo1(new QPlainTextEdit(this)) {
  setObjectName(QStringLiteral("Form6"));
  setWindowTitle(QStringLiteral("Lentix"));
  resize(kDesignWidth, kDesignHeight);

  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(1, 4, 38, 38);
  Image1->SetPicture(EmbeddedImage(QStringLiteral("ARROW_UP")));
  Image2->setObjectName(QStringLiteral("Image2"));
  Image2->setGeometry(1, 148, 38, 38);
  Image2->SetPicture(EmbeddedImage(QStringLiteral("ARROW_DOWN")));
  Image3->setObjectName(QStringLiteral("Image3"));
  Image3->setGeometry(1, 77, 38, 38);
  Image3->SetPicture(EmbeddedImage(QStringLiteral("ARROW_LEFT")));

  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setGeometry(40, 0, 200, 192);
  Memo1->setReadOnly(true);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setFont(ScreenFont("MS Sans Serif", -12));
  SetColours(*Memo1, Qt::black, QColor(225, 255, 255));

  connect(Image1, &ImageButton::clicked, this, [this] { Image1Click(); });
  connect(Image2, &ImageButton::clicked, this, [this] { Image2Click(); });
  connect(Image3, &ImageButton::clicked, this, [this] { Image3Click(); });
  OnEscapeOrBack(*this, [this] { Image3Click(); });
}

void TForm6::FormCreate() {
  // Width follows the work area either way, but height only grows. On a work area of 240 by 320, h
  // is 110: the back arrow moves down 55 to y 132, the down arrow moves to y 258, and the text
  // area becomes 302 high. On a shorter area nothing moves.
  const int h = WorkAreaHeight() - kDesignHeight;
  const int w = WorkAreaWidth() - kDesignWidth;
  resize(kDesignWidth + w, kDesignHeight + std::max(h, 0));
  if (h > 0) {
    Image3->move(Image3->x(), Image3->y() + h / 2);
    Image2->move(Image2->x(), Image2->y() + h);
    Memo1->resize(Memo1->width(), Memo1->height() + h);
  }
  Memo1->resize(Memo1->width() + w, Memo1->height());
}

// The memo scrolls by whole lines: its scroll bar counts lines.
void TForm6::Image1Click() {
  QScrollBar* bar = Memo1->verticalScrollBar();
  // QScrollBar clamps the value to its range, so scrolling stops at the top or bottom.
  bar->setValue(bar->value() - kScrollLines);
}

void TForm6::Image2Click() {
  QScrollBar* bar = Memo1->verticalScrollBar();
  bar->setValue(bar->value() + kScrollLines);
}

void TForm6::Image3Click() { close(); }

void TForm6::FormDeactivate() { close(); }

void TForm6::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // The visibility check keeps activation changes of a hidden dialog from closing it again.
  if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow()) {
    FormDeactivate();
  }
}

}  // namespace lentix
