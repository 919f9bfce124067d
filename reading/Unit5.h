#pragma once
#include <QRect>
#include <QStyle>
#include <QWidget>
#include <functional>
#include <string>

#include "feeds/FeedItemList.h"

class QLabel;
class QListView;
class QPainter;
class QPlainTextEdit;

namespace lentix {

class FeedItemListModel;
class ImageButton;

// The built-in caption of the control that opens an item's whole article; a language file can
// replace it (section Form5, key kArticleCaptionKey).
inline constexpr char kArticleCaption[] = "articolo";
inline constexpr char kArticleCaptionKey[] = "Article";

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
  // The tap on an item's article control: the item is shown, then its whole article is asked for.
  void ArticleClick(int index);

  // Where a row of the title list draws its article control: in the free corner under the item
  // bitmap, so the title keeps all its room. Only rows of items with a page address have one.
  static QRect ArticleControlRect(const QRect& row);
  const QString& ArticleCaption() const { return articleCaption_; }

  // The heading the text area shows above an item's description: the title and a line of "=".
  static QString ItemHeading(const std::string& title);
  // Brings this screen back with the item shown, and opens text in the full text view over it.
  void ShowFullText(const QString& text);
  // The same once the running event handler has returned, so that the view's modal display does
  // not run inside another component's event (the end of a download). Back then leads to this
  // screen with its item, also when another screen was still the active window at the start.
  void ShowFullTextSoon(const QString& text);

  // The items the title list shows; this screen owns them.
  const FeedItemList& Items() const { return items_; }
  // Every change of the items goes through here, so the title list rereads its rows. When
  // change reports that it emptied the list, the text area is emptied too.
  void ChangeItems(const std::function<bool(FeedItemList&)>& change);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ReadArticleCaption();
  // Called through the event loop by ShowFullTextSoon.
  Q_INVOKABLE void ShowPendingFullText();

  FeedItemList items_;
  QString articleCaption_ = QString::fromUtf8(kArticleCaption);
  QString pendingFullText_;
  // The row whose article control the press went down on (-1: none), so that the click that
  // follows on that row opens the article.
  int articlePress_ = -1;
  FeedItemListModel* model_;
};

}  // namespace lentix
