/*
 * Supplies a row delegate that hands the drawing and the height of each list row to callbacks
 * given by the screen, along with the text helpers those callbacks use. WrappedLines lays the text
 * out with QTextLayout to find where each line starts. It keeps as many lines as fit the box's
 * height and elides each one to the box's width. DrawWrappedText paints that result one font line
 * below another.
 */
#include "app/OwnerDrawList.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <QWidget>
#include <utility>

namespace lentix {

OwnerDrawDelegate::OwnerDrawDelegate(DrawRow draw, MeasureRow measure, QObject* parent)
    : QStyledItemDelegate(parent), draw_(std::move(draw)), measure_(std::move(measure)) {}

void OwnerDrawDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  // Saving and restoring keeps pens, brushes and fonts set by the screen's callback from leaking
  // into the next row.
  painter->save();
  draw_(*painter, index.row(), option.rect, option.state);
  painter->restore();
}

// Rows take the list's width; only their height is the screen's.
QSize OwnerDrawDelegate::sizeHint(const QStyleOptionViewItem& /*option*/,
                                  const QModelIndex& index) const {
  return {1, measure_(index.row())};
}

QColor RowBackground(const QWidget& list, QStyle::State state) {
  const QPalette& palette = list.palette();
  return (state & QStyle::State_Selected) ? palette.color(QPalette::Highlight)
                                          : palette.color(QPalette::Base);
}

QStringList WrappedLines(const QString& shownText, const QFont& font, QSize box) {
  const QFontMetrics metrics(font);
  // There is always at least one line: a 10-pixel box with 13-pixel lines gives 0, which is raised
  // to 1.
  const int fitting = std::max(1, box.height() / metrics.height());

  // Line breaks of the text (CR LF, LF, CR) start new lines.
  QString text = shownText;
  text.replace(QStringLiteral("\r\n"), QChar(QChar::LineSeparator));
  text.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
  text.replace(QLatin1Char('\r'), QChar(QChar::LineSeparator));
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QList<int> starts;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(box.width());
    starts.append(line.textStart());
  }
  layout.endLayout();
  // A final start at the text's end lets each line's end be read as the next line's start.
  starts.append(static_cast<int>(text.size()));

  QStringList lines;
  // When the text is short, fewer lines are shown than fit: two laid-out lines in a box for five
  // give 2.
  const int shown = std::min<int>(fitting, static_cast<int>(starts.size()) - 1);
  for (int i = 0; i < shown; ++i) {
    // The last line shown takes the rest of the text, so what does not fit ends in an ellipsis.
    const int end = i == shown - 1 ? static_cast<int>(text.size()) : starts[i + 1];
    QString part = text.mid(starts[i], end - starts[i]);
    // Separators inside the last line, which spans the rest of the text, become spaces.
    part.replace(QChar(QChar::LineSeparator), QLatin1Char(' '));
    part = part.trimmed();
    lines.append(metrics.elidedText(part, Qt::ElideRight, box.width()));
  }
  return lines;
}

void DrawWrappedText(QPainter& canvas, const QRect& box, const QString& text, const QFont& font) {
  const int lineHeight = QFontMetrics(font).height();
  canvas.setFont(font);
  int top = box.top();
  for (const QString& line : WrappedLines(text, font, box.size())) {
    canvas.drawText(QRect(box.left(), top, box.width(), lineHeight),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, line);
    top += lineHeight;
  }
}

}  // namespace lentix
