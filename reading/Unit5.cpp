/*
 * Builds the reading screen: a hand-drawn list of item titles, a label, a read-only text box and
 * two picture buttons. items_ feeds the list through model_, and changes to items_ go through
 * ChangeItems so the view rereads its rows. Clicking a row puts the item's heading in memoHTML and
 * asks Form2 for its text, while a press and click on a row's article control starts the article
 * download through Form2. Image1 opens the text on Form6, and Image2 or Escape returns to Form2.
 */
#include "reading/Unit5.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "app/EmbeddedImages.h"
#include "app/Forms.h"
#include "app/ImageButton.h"
#include "app/OwnerDrawList.h"
#include "app/ScreenHelpers.h"
#include "app/SharedBitmaps.h"
#include "app/WorkArea.h"
#include "common/CauseLog.h"
#include "config/IniFile.h"
#include "config/Language.h"
#include "config/ProgramFolder.h"
#include "feeds/Unit2.h"
#include "reading/FeedItemListModel.h"
#include "reading/Unit6.h"

namespace lentix {

namespace {
// The design size, from which FormCreate grows the screen and its controls to the work area.
constexpr int kDesignWidth = 240;
constexpr int kDesignHeight = 210;
// The article control: 36 x 16 pixels under the item bitmap (which ends 19 pixels down the row),
// above the silver band at the row's bottom.
constexpr int kArticleLeft = 2;
constexpr int kArticleTop = 21;
constexpr int kArticleWidth = 36;
constexpr int kArticleHeight = 16;

// A small framed button: pale fill, dark blue frame and caption, the caption cut with an ellipsis
// when a language gives a longer one.
void DrawArticleControl(QPainter& canvas, const QRect& box, const QString& caption) {
  // The frame is drawn one pixel smaller so the pen stays inside box. The caption is cut to the
  // box width less 2 pixels each side, which is 32 for a 36-pixel box.
  const QColor ink(0, 0, 128);
  canvas.fillRect(box, QColor(225, 255, 255));
  canvas.setPen(ink);
  canvas.setBrush(Qt::NoBrush);
  canvas.drawRect(box.adjusted(0, 0, -1, -1));
  const QFont font = ScreenFont("MS Sans Serif", -9);
  canvas.setFont(font);
  const QRect inside = box.adjusted(2, 1, -2, -1);
  canvas.drawText(inside, Qt::AlignCenter,
                  QFontMetrics(font).elidedText(caption, Qt::ElideRight, inside.width()));
}

}  // namespace

// Every control gets this form as its parent, so Qt deletes them with it; the positions below are
// in design pixels until FormCreate runs.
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
  // Uniform sizes fit titoliMeasureItem, which gives every row the same height.
  titoli->setUniformItemSizes(true);
  titoli->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The delegate, owned by titoli, forwards painting and measuring to this form.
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
  // The filter notes the row whose article control was pressed, and the clicked handler below
  // compares against it.
  titoli->viewport()->installEventFilter(this);
  connect(titoli, &QListView::clicked, this, [this](const QModelIndex& index) {
    titoliClick();
    // ArticleClick runs only when the press fell on this same row's article control. articlePress_
    // goes back to -1 after each click, so an old press cannot trigger it.
    if (index.row() == articlePress_) {
      ArticleClick(index.row());
    }
    articlePress_ = -1;
  });
}

TForm5::~TForm5() {
  // The feed choice screen frees the items at the end only while this screen still exists.
  if (Form5 == this) {
    Form5 = nullptr;
  }
}

// h and w are the work area's extra height and width. A 320 x 240 area gives h 30 and w 80: Image1
// moves down 30, while Image2, Label1 and memoHTML move down 15. titoli and memoHTML grow 15 in
// height, and titoli, Label1 and memoHTML grow 80 in width. The height never shrinks, but a
// narrower area makes w negative and narrows the controls.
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
  ReadArticleCaption();
}

// The caption keeps its current value when no language file is found or reading fails.
void TForm5::ReadArticleCaption() {
  try {
    const TIniFile settings(SettingsFilePath());
    if (const std::optional<std::string> path = LanguageFilePath(ReadLanguageSetting(settings))) {
      articleCaption_ = QString::fromStdString(
          TIniFile(*path).ReadText("Form5", kArticleCaptionKey, kArticleCaption));
    }
  } catch (const std::exception& error) {
    // The built-in caption stays; the feed choice screen already told the user about the file.
    ReportCause("reading screen's article caption", error);
  }
}

// The guard ends the model reset on every exit, even when change throws, so BeginChange and
// EndChange stay paired. memoHTML is emptied only when change returns true.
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

void TForm5::Image1Click() { ShowFullText(memoHTML->toPlainText()); }

void TForm5::ShowFullText(const QString& text) {
  Form6->Memo1->setPlainText(text);
  // The cursor goes to the start so that Form6 shows the text from the top.
  Form6->Memo1->moveCursor(QTextCursor::Start);
  ExecOver(*Form6, *this);
}

void TForm5::ShowFullTextSoon(const QString& text) {
  pendingFullText_ = text;
  // The call is queued, so the text is shown after the current event is handled. Invoking by name
  // needs ShowPendingFullText to be known to Qt's meta-object system.
  QMetaObject::invokeMethod(this, "ShowPendingFullText", Qt::QueuedConnection);
}

void TForm5::ShowPendingFullText() {
  // exchange empties the pending text as it is shown.
  ShowFullText(std::exchange(pendingFullText_, QString()));
  BringToFront(*this, titoli);
}

// "News" gives "News", a line break, thirteen "=" and another line break.
QString TForm5::ItemHeading(const std::string& title) {
  return QString::fromStdString(title) + QStringLiteral("\n=============\n");
}

void TForm5::Image2Click() { BringToFront(*Form2, Form2->editurl); }

void TForm5::titoliClick() {
  const int index = titoli->currentIndex().row();
  if (index < 0) {
    return;
  }
  memoHTML->setPlainText(ItemHeading(items_.TitleAt(static_cast<std::size_t>(index))));
  Form2->ShowItemText(index);
}

void TForm5::ArticleClick(int index) {
  Form2->StartArticleDownload(Label1->text().toStdString(), static_cast<std::size_t>(index));
}

// A row at (0, 80) gives the rectangle at (2, 101), 36 x 16.
QRect TForm5::ArticleControlRect(const QRect& row) {
  return {row.left() + kArticleLeft, row.top() + kArticleTop, kArticleWidth, kArticleHeight};
}

bool TForm5::eventFilter(QObject* watched, QEvent* event) {
  if (watched == titoli->viewport() && event->type() == QEvent::MouseButtonPress) {
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    const QModelIndex index = titoli->indexAt(at);
    // This is the same page-address test titoliDrawItem uses to draw the control, so only a drawn
    // control counts.
    const bool onControl = index.isValid() &&
                           items_.HasPageAddress(static_cast<std::size_t>(index.row())) &&
                           ArticleControlRect(titoli->visualRect(index)).contains(at);
    articlePress_ = onControl ? index.row() : -1;
  }
  // The base filter's result is returned, so the press still reaches the list.
  return QWidget::eventFilter(watched, event);
}

// Rows are a fixed 40 pixels high, matching the layout that titoliDrawItem draws.
int TForm5::titoliMeasureItem(int /*index*/) const { return 40; }

// For a 240 x 40 row at top 0, the black line covers y 0..1 and the silver band y 38..39. The
// title box starts at x 40, y 3 and is 200 x 35.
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
  if (items_.HasPageAddress(static_cast<std::size_t>(index))) {
    DrawArticleControl(canvas, ArticleControlRect(rect), articleCaption_);
  }
}

}  // namespace lentix
