/*
 * Supports owner-drawn list views: the delegate hands each row's painting and height to callbacks,
 * and helpers pick a row background and draw word-wrapped, elided text.
 */
#include "reading/OwnerDrawList.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <QWidget>
#include <utility>

OwnerDrawDelegate::OwnerDrawDelegate(DrawRow draw, MeasureRow measure, QObject* parent)
    : QStyledItemDelegate(parent), draw_(std::move(draw)), measure_(std::move(measure)) {}

void OwnerDrawDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  // save and restore keep the pen, font and brush set by draw_ from carrying over to the next row.
  painter->save();
  draw_(*painter, index.row(), option.rect, option.state);
  painter->restore();
}

QSize OwnerDrawDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  // Rows take the view's width; only the height comes from measure_.
  return {option.rect.width(), measure_(index.row())};
}

QColor RowBackground(const QWidget& list, QStyle::State state) {
  const QPalette& palette = list.palette();
  return (state & QStyle::State_Selected) ? palette.color(QPalette::Highlight)
                                          : palette.color(QPalette::Base);
}

void DrawWrappedText(QPainter& canvas, const QRect& box, const QString& text, const QFont& font) {
  const QFontMetrics metrics(font);
  const int width = box.width();
  const int lineHeight = metrics.height();
  // At least one line is drawn even when the box is shorter than a line; a box 35 pixels high with
  // 15-pixel lines gives 2.
  const int maxLines = std::max(1, box.height() / lineHeight);

  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QList<std::pair<int, int>> lines;  // start and length of each line, in characters
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    lines.append({line.textStart(), line.textLength()});
  }
  layout.endLayout();

  canvas.setFont(font);
  const int shown = std::min<int>(maxLines, static_cast<int>(lines.size()));
  for (int i = 0; i < shown; ++i) {
    const bool last = i == shown - 1;
    // The last line shown takes the rest of the text, so what does not fit ends in "...".
    const QString part =
        last ? text.mid(lines[i].first) : text.mid(lines[i].first, lines[i].second);
    // Trimming drops the spaces left at a wrap point before the width is measured. With 4 wrapped
    // lines and room for 2, the second line shown takes the text from its start to the end and is
    // cut with an ellipsis.
    const QString elided = metrics.elidedText(part.trimmed(), Qt::ElideRight, width);
    canvas.drawText(QRect(box.left(), box.top() + i * lineHeight, width, lineHeight),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, elided);
  }
}
