#pragma once
#include <QRect>
#include <QStyle>
#include <QWidget>

class QLabel;
class QListWidget;
class QPainter;
class QProgressBar;
class QPushButton;

// The feed choice screen: the feeds of the settings file, the offline hint, and the download
// through the compression server with its progress and savings report.
class TForm2 : public QWidget {
  Q_OBJECT

 public:
  TForm2();
  ~TForm2() override;

  QListWidget* editurl;
  QPushButton* Button1;
  QPushButton* Button3;
  QProgressBar* ProgressBar1;
  QLabel* Label1;

  void FormCreate();
  void FormDestroy();
  void FormDeactivate() {}
  void Button1Click();
  void Button3Click();
  void editurlClick();
  void editurlDrawItem(QPainter& canvas, int index, const QRect& rect, QStyle::State state);
  int editurlMeasureItem(int index) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AnchorButtons();
};
