#pragma once
#include <QPixmap>
#include <QWidget>

namespace lentix {

// An image control that acts as a button: it reports the press, the release (wherever the pen
// is then) and the click (a release over the control after a press on it).
class ImageButton : public QWidget {
  Q_OBJECT

 public:
  explicit ImageButton(QWidget* parent);

  const QPixmap& Picture() const { return picture_; }
  void SetPicture(const QPixmap& picture);
  // Stretched pictures fill the control; others are drawn at their own size at the top left.
  void SetStretch(bool stretch);

 signals:
  void mouseDown();
  void mouseUp();
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPixmap picture_;
  bool stretch_ = false;
  bool pressed_ = false;
};

}  // namespace lentix
