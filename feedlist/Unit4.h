#pragma once
#include <QRect>
#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPainter;
class QPushButton;

namespace lentix {

class WrappedLabel;

// The feed list screen: the feeds of section urls, the address of the tapped feed, and adding
// and deleting feeds. Every change is written at once and refills both feed lists.
class TForm4 : public QWidget {
  Q_OBJECT

 public:
  TForm4();

  QMenuBar* MainMenu1;
  QAction* MenuItem1;  // "back"
  QLabel* Label1;
  QLineEdit* nomefeed;
  QPushButton* Button1;
  QLabel* Label2;
  QLineEdit* edit1;
  QPushButton* Button2;
  // The result line: wraps a message that does not fit and grows downwards, up to
  // kResultLinesMax lines, the list giving way; what still does not fit ends with an ellipsis.
  WrappedLabel* risult;
  QListWidget* ListBox1;

  void FormCreate();
  // Refills this screen's list and the feed choice screen's list from section urls and
  // re-applies the language file.
  void RefreshFeedLists();
  void ListBox1Click();
  int ListBox1MeasureItem() const { return kRowHeight; }
  void ListBox1DrawItem(QPainter& canvas, int index, const QRect& rect, bool focused);
  void Button1Click();
  void Button2Click();
  void MenuItem1Click();

  static constexpr int kRowHeight = 40;
  static constexpr int kListTop = 64;
  static constexpr int kDesignHeight = 190;
  static constexpr int kDesignWidth = 240;
  static constexpr int kResultLineHeight = 14;
  static constexpr int kResultLinesMax = 3;

 private:
  void ShowResult(const QString& text);
  // The list below the result line, down to the bottom of the work area.
  void PlaceList();
};

}  // namespace lentix
