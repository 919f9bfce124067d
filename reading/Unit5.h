#pragma once
#include <QRect>
#include <QStyle>
#include <QWidget>
#include <functional>

#include "feeds/FeedItemList.h"

class QLabel;
class QListView;
class QPainter;
class QPlainTextEdit;

namespace lentix {

class FeedItemListModel;
class ImageButton;

// The reading screen: the titles of the feed read last, its name, and the chosen item's text.
class TForm5 : public QWidget {
  Q_OBJECT

 public:
  TForm5();
  ~TForm5() override;

  ImageButton* Image1;
  ImageButton* Image2;
  QLabel* Label1;
  QListView* titoli;
  QPlainTextEdit* memoHTML;

  void FormCreate();
  void Image1Click();
  void Image2Click();
  void titoliClick();
  void titoliDrawItem(QPainter& canvas, int index, const QRect& rect, QStyle::State state);
  int titoliMeasureItem(int index) const;

  // The items the title list shows; this screen owns them.
  const FeedItemList& Items() const { return items_; }
  // Every change of the items goes through here, so the title list rereads its rows. When
  // change reports that it emptied the list, the text area is emptied too.
  void ChangeItems(const std::function<bool(FeedItemList&)>& change);

 private:
  FeedItemList items_;
  FeedItemListModel* model_;
};

}  // namespace lentix
