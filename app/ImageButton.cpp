#include "app/ImageButton.h"

#include <QMouseEvent>
#include <QPainter>

ImageButton::ImageButton(QWidget* parent) : QWidget(parent) {}

void ImageButton::SetPicture(const QPixmap& picture) {
  picture_ = picture;
  update();
}

void ImageButton::SetStretch(bool stretch) {
  stretch_ = stretch;
  update();
}

void ImageButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (stretch_) {
    painter.drawPixmap(rect(), picture_);
  } else {
    painter.drawPixmap(0, 0, picture_);
  }
}

void ImageButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    return;
  }
  pressed_ = true;
  emit mouseDown();
}

// The release goes to the control that was pressed even when the pen slid off it; only a release
// over the control is a click.
void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) {
    return;
  }
  pressed_ = false;
  emit mouseUp();
  if (rect().contains(event->position().toPoint())) {
    emit clicked();
  }
}
