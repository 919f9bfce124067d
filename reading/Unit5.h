#pragma once
#include <QRect>
#include <QWidget>

class QLabel;
class QListView;
class QPainter;
class QPlainTextEdit;
class PictureButton;

// The reading screen: the titles of the feed read last, its name, and the chosen item's text.
class TForm5 : public QWidget {
  Q_OBJECT

 public:
  TForm5();
  ~TForm5() override;

  PictureButton* Image1;
  PictureButton* Image2;
  QLabel* Label1;
  QListView* titoli;
  QPlainTextEdit* memoHTML;

  void FormCreate();
  void Image1Click();
  void Image2Click();
  void titoliClick();
  void titoliDrawItem(QPainter& canvas, int index, const QRect& rect);
  int titoliMeasureItem(int index) const;
};
