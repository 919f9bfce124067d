#include "feedlist/Unit4.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

QFont PixelFont(const QString& family, int pixelHeight) {
  QFont font(family);
  font.setPixelSize(pixelHeight);
  return font;
}

void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, colour);
  widget->setPalette(palette);
}

template <typename Control>
Control* Place(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* control = new Control(parent);
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(left, top, width, height);
  return control;
}

// Rows are painted by the screen's own handlers, at the fixed row height.
class FeedRowDelegate final : public QStyledItemDelegate {
 public:
  explicit FeedRowDelegate(TForm4* form) : QStyledItemDelegate(form), form_(form) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    form_->ListBox1DrawItem(*painter, index.row(), option.rect,
                            option.state.testFlag(QStyle::State_HasFocus));
  }
  QSize sizeHint(const QStyleOptionViewItem& /*option*/,
                 const QModelIndex& /*index*/) const override {
    return {0, form_->ListBox1MeasureItem()};
  }

 private:
  TForm4* form_;
};

}  // namespace

TForm4::TForm4() {
  setObjectName(QStringLiteral("Form4"));
  setWindowTitle(QStringLiteral("Settaggi"));
  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  MenuItem1 = MainMenu1->addAction(QStringLiteral("back"));
  MenuItem1->setObjectName(QStringLiteral("MenuItem1"));

  auto* client = new QWidget(this);
  client->setMinimumSize(240, 190);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setMenuBar(MainMenu1);
  layout->addWidget(client);

  const QFont labelFont = PixelFont(QStringLiteral("Arial"), 11);
  Label1 = Place<QLabel>(client, "Label1", 0, 4, 52, 15);
  Label1->setText(QStringLiteral("nome feed"));
  Label1->setFont(labelFont);
  nomefeed = Place<QLineEdit>(client, "nomefeed", 56, 0, 145, 20);
  Button1 = Place<QPushButton>(client, "Button1", 204, 0, 34, 20);
  Button1->setText(QStringLiteral("add"));
  SetColour(Button1, QPalette::Button, QColor(198, 255, 218));
  Label2 = Place<QLabel>(client, "Label2", 0, 23, 16, 15);
  Label2->setText(QStringLiteral("url "));
  Label2->setFont(labelFont);
  edit1 = Place<QLineEdit>(client, "edit1", 16, 22, 185, 20);
  SetColour(edit1, QPalette::Base, QColor(236, 255, 255));
  Button2 = Place<QPushButton>(client, "Button2", 204, 24, 34, 20);
  Button2->setText(QStringLiteral("del"));
  risult = Place<QLabel>(client, "risult", 4, 48, 234, 14);
  risult->setTextFormat(Qt::PlainText);
  risult->setFont(PixelFont(QStringLiteral("Verdana"), 11));
  SetColour(risult, QPalette::WindowText, QColor(128, 0, 128));
  ListBox1 = Place<QListWidget>(client, "ListBox1", 0, kListTop, 240, 144);
  ListBox1->setFont(PixelFont(QStringLiteral("MS Sans Serif"), 13));
  ListBox1->setUniformItemSizes(true);
  ListBox1->setItemDelegate(new FeedRowDelegate(this));
  SetColour(ListBox1, QPalette::Base, QColor(236, 255, 255));

  setTabOrder(Button1, ListBox1);
  setTabOrder(ListBox1, Button2);
  setTabOrder(Button2, nomefeed);
  setTabOrder(nomefeed, edit1);
  Button1->setFocus();

  connect(MenuItem1, &QAction::triggered, this, &TForm4::MenuItem1Click);
  connect(Button1, &QPushButton::clicked, this, &TForm4::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm4::Button2Click);
  connect(ListBox1, &QListWidget::itemClicked, this, &TForm4::ListBox1Click);
}

void TForm4::FormCreate() {}
void TForm4::RefreshFeedLists() {}
void TForm4::ListBox1Click() {}
void TForm4::ListBox1DrawItem(QPainter& /*canvas*/, int /*index*/, const QRect& /*rect*/,
                              bool /*focused*/) {}
void TForm4::Button1Click() {}
void TForm4::Button2Click() {}
void TForm4::MenuItem1Click() {}
