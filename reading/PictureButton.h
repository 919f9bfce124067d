#pragma once
#include <QLabel>

// A picture that reacts to a tap, as the screens' image buttons do.
class PictureButton : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};
