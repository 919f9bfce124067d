#include "reading/Unit5.h"

#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>

#include "app/EmbeddedImages.h"
#include "app/Forms.h"
#include "app/ImageButton.h"
#include "app/OwnerDrawList.h"
#include "app/ScreenHelpers.h"
#include "app/SharedBitmaps.h"
#include "app/WorkArea.h"
#include "feeds/Unit2.h"
#include "reading/FeedItemListModel.h"
#include "reading/Unit6.h"

namespace lentix {

namespace {
constexpr int kDesignWidth = 240;
constexpr int kDesignHeight = 210;
}  // namespace

TForm5::TForm5()
    : Image1(new ImageButton(this)),
      Image2(new ImageButton(this)),
      Label1(new QLabel(this)),
      titoli(new QListView(this)),
      memoHTML(new QPlainTextEdit(this)),
      model_(new FeedItemListModel(items_, this)) {
  setObjectName(QStringLiteral("Form5"));
  setWindowTitle(QStringLiteral("Lentix"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  resize(kDesignWidth, kDesignHeight);

  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(1, 168, 36, 36);
  Image1->SetPicture(EmbeddedImage(QStringLiteral("EXPAND")));
  Image2->setObjectName(QStringLiteral("Image2"));
  Image2->setGeometry(1, 123, 36, 36);
  Image2->SetPicture(EmbeddedImage(QStringLiteral("BACK")));
  Image2->SetStretch(true);

  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(1, 98, 232, 20);
  Label1->setTextFormat(Qt::PlainText);
  Label1->setFont(ScreenFont("MS Sans Serif", -11));
  SetColours(*Label1, Qt::black);

  titoli->setObjectName(QStringLiteral("titoli"));
  titoli->setGeometry(0, 0, 240, 97);
  titoli->setModel(model_);
  titoli->setUniformItemSizes(true);
  titoli->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  titoli->setItemDelegate(new OwnerDrawDelegate(
      [this](QPainter& canvas, int row, const QRect& rect, QStyle::State state) {
        titoliDrawItem(canvas, row, rect, state);
      },
      [this](int row) { return titoliMeasureItem(row); }, titoli));

  memoHTML->setObjectName(QStringLiteral("memoHTML"));
  memoHTML->setGeometry(40, 119, 200, 91);
  memoHTML->setReadOnly(true);
  memoHTML->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memoHTML->setFont(ScreenFont("MS Sans Serif", -12));
  SetColours(*memoHTML, Qt::black, QColor(225, 255, 255));

  setTabOrder(titoli, memoHTML);

  connect(Image1, &ImageButton::clicked, this, [this] { Image1Click(); });
  connect(Image2, &ImageButton::clicked, this, [this] { Image2Click(); });
  OnEscapeOrBack(*this, [this] { Image2Click(); });
  connect(titoli, &QListView::clicked, this, [this] { titoliClick(); });
}

TForm5::~TForm5() {
  // The feed choice screen frees the items at the end only while this screen still exists.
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

void TForm5::ChangeItems(const std::function<bool(FeedItemList&)>& change) {
  struct EndChange {
    FeedItemListModel* model;
    ~EndChange() { model->EndChange(); }
  };
  model_->BeginChange();
  const EndChange end{model_};
  if (change(items_)) {
    memoHTML->clear();
  }
}

void TForm5::Image1Click() {
  Form6->Memo1->setPlainText(memoHTML->toPlainText());
  Form6->Memo1->moveCursor(QTextCursor::Start);
  ExecOver(*Form6, *this);
}

void TForm5::Image2Click() { BringToFront(*Form2, Form2->editurl); }

void TForm5::titoliClick() {
  const int index = titoli->currentIndex().row();
  if (index < 0) {
    return;
  }
  memoHTML->setPlainText(QString::fromStdString(items_.TitleAt(static_cast<std::size_t>(index))) +
                         QStringLiteral("\n=============\n"));
  Form2->ShowItemText(index);
}

int TForm5::titoliMeasureItem(int /*index*/) const { return 40; }

void TForm5::titoliDrawItem(QPainter& canvas, int index, const QRect& rect, QStyle::State state) {
  const int left = rect.left();
  const int top = rect.top();
  const int right = rect.left() + rect.width();
  const int bottom = rect.top() + rect.height();
  canvas.fillRect(rect, RowBackground(*titoli, state));
  canvas.fillRect(QRect(left, top, right - left, 2), Qt::black);
  canvas.fillRect(QRect(left, top + 38, right - left, bottom - (top + 38)), QColor(192, 192, 192));
  canvas.drawPixmap(left + 1, top + 5, ItemBitmap());
  canvas.setPen(Qt::black);
  DrawWrappedText(canvas, QRect(left + 40, top + 3, right - (left + 40), bottom - 2 - (top + 3)),
                  QString::fromStdString(items_.TitleAt(static_cast<std::size_t>(index))),
                  ScreenFont("MS Sans Serif", -12));
}

}  // namespace lentix
