/*
 * Paints the text through the shared wrapping helpers instead of QLabel's own drawing, so lines
 * break between words within the contents rectangle, drawn in the foreground colour.
 */
#include "app/WrappedLabel.h"

#include <QPainter>
#include <limits>

#include "app/OwnerDrawList.h"

namespace lentix {

WrappedLabel::WrappedLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QStringList WrappedLabel::ShownLines() const {
  return WrappedLines(text(), font(), contentsRect().size());
}

int WrappedLabel::NeededLines() const {
  // A height no text reaches, so every wrapped line fits and is counted.
  const int unbounded = std::numeric_limits<int>::max() / 2;
  return static_cast<int>(WrappedLines(text(), font(), {contentsRect().width(), unbounded}).size());
}

void WrappedLabel::paintEvent(QPaintEvent* /*event*/) {
  QPainter canvas(this);
  canvas.setPen(palette().color(foregroundRole()));
  DrawWrappedText(canvas, contentsRect(), text(), font());
}

}  // namespace lentix
