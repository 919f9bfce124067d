#include "reading/PictureButton.h"

#include <QMouseEvent>

void PictureButton::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // Only a left-button release still inside the picture counts, so dragging off before release
  // cancels the tap.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit clicked();
  }
}
