#include "app/ImageButton.h"

#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

namespace lentix {

namespace {

// Screen readers see an image button as a button, named by the caption under it, that they can
// press.
class ImageButtonAccessible final : public QAccessibleWidget {
 public:
  explicit ImageButtonAccessible(ImageButton* button)
      : QAccessibleWidget(button, QAccessible::Button) {}
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& action) override {
    if (action == pressAction()) {
      emit static_cast<ImageButton*>(widget())->clicked();
    }
  }
};

QAccessibleInterface* ImageButtonInterface(const QString& className, QObject* object) {
  if (className == QLatin1String(ImageButton::staticMetaObject.className()) &&
      object->isWidgetType()) {
    return new ImageButtonAccessible(static_cast<ImageButton*>(object));
  }
  return nullptr;
}

}  // namespace

ImageButton::ImageButton(QWidget* parent) : QWidget(parent) {
  static const bool kInstalled = [] {
    QAccessible::installFactory(ImageButtonInterface);
    return true;
  }();
  (void)kInstalled;
}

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

}  // namespace lentix
