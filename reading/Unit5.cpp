#include "reading/Unit5.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>

#include "app/Forms.h"
#include "app/WorkArea.h"
#include "reading/OwnerDrawList.h"
#include "reading/PictureButton.h"
#include "reading/ScreenFont.h"

namespace {
constexpr int kDesignWidth = 240;
constexpr int kDesignHeight = 210;
}  // namespace

TForm5::TForm5()
    : Image1(new PictureButton(this)),
      Image2(new PictureButton(this)),
      Label1(new QLabel(this)),
      titoli(new QListView(this)),
      memoHTML(new QPlainTextEdit(this)) {
  setObjectName(QStringLiteral("Form5"));
  setWindowTitle(QStringLiteral("Lentix"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  resize(kDesignWidth, kDesignHeight);

  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(1, 168, 36, 36);
  Image2->setObjectName(QStringLiteral("Image2"));
  Image2->setGeometry(1, 123, 36, 36);
  Image2->setScaledContents(true);

  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(1, 98, 232, 20);
  Label1->setTextFormat(Qt::PlainText);
  Label1->setFont(ScreenFont("MS Sans Serif", 11));
  SetColours(*Label1, Qt::black);

  titoli->setObjectName(QStringLiteral("titoli"));
  titoli->setGeometry(0, 0, 240, 97);
  titoli->setUniformItemSizes(true);
  titoli->setItemDelegate(
      new OwnerDrawDelegate([this](QPainter& canvas, int row, const QRect& rect,
                                   QStyle::State) { titoliDrawItem(canvas, row, rect); },
                            [this](int row) { return titoliMeasureItem(row); }, titoli));

  memoHTML->setObjectName(QStringLiteral("memoHTML"));
  memoHTML->setGeometry(40, 119, 200, 91);
  memoHTML->setReadOnly(true);
  memoHTML->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memoHTML->setFont(ScreenFont("MS Sans Serif", 12));
  SetColours(*memoHTML, Qt::black, QColor(225, 255, 255));

  setTabOrder(titoli, memoHTML);

  connect(Image1, &PictureButton::clicked, this, [this] { Image1Click(); });
  connect(Image2, &PictureButton::clicked, this, [this] { Image2Click(); });
  connect(titoli, &QListView::clicked, this, [this] { titoliClick(); });
}

TForm5::~TForm5() {
  // Nothing may reach the items after this screen, which shows them, is gone.
  if (Form5 == this) {
    Form5 = nullptr;
  }
}

void TForm5::FormCreate() {
  const int h = WorkAreaHeight() - kDesignHeight;
  const int w = WorkAreaWidth() - kDesignWidth;
  resize(kDesignWidth + w, kDesignHeight + std::max(h, 0));
  if (h > 0) {
    const int half = h / 2;
    Image1->move(Image1->x(), Image1->y() + h);
    Image2->move(Image2->x(), Image2->y() + half);
    Label1->move(Label1->x(), Label1->y() + half);
    memoHTML->move(memoHTML->x(), memoHTML->y() + half);
    titoli->resize(titoli->width(), titoli->height() + half);
    memoHTML->resize(memoHTML->width(), memoHTML->height() + half);
  }
  titoli->resize(titoli->width() + w, titoli->height());
  Label1->resize(Label1->width() + w, Label1->height());
  memoHTML->resize(memoHTML->width() + w, memoHTML->height());
}

void TForm5::Image1Click() {}

void TForm5::Image2Click() {}

void TForm5::titoliClick() {}

int TForm5::titoliMeasureItem(int /*index*/) const { return 40; }

void TForm5::titoliDrawItem(QPainter& /*canvas*/, int /*index*/, const QRect& /*rect*/) {}
