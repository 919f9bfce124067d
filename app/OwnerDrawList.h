#pragma once
#include <QRect>
#include <QStyledItemDelegate>
#include <functional>

class QFont;
class QPainter;
class QString;

namespace lentix {

// Hands the painting and the height of every row of a list to its screen: the screens draw
// their rows themselves.
class OwnerDrawDelegate : public QStyledItemDelegate {
 public:
  using DrawRow = std::function<void(QPainter&, int row, const QRect&, QStyle::State)>;
  using MeasureRow = std::function<int(int row)>;
  OwnerDrawDelegate(DrawRow draw, MeasureRow measure, QObject* parent);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  DrawRow draw_;
  MeasureRow measure_;
};

// The brush a list prepares for a row before its owner draws it: the highlight when selected.
QColor RowBackground(const QWidget& list, QStyle::State state);

// The lines of text in a box as the system's text call shows them with word breaks and end
// ellipsis: lines break between words, a word wider than the box is cut with an ellipsis, only
// whole lines that fit are shown (at least one), and when the text needs more lines than fit the
// last one shown ends with an ellipsis.
QStringList WrappedLines(const QString& text, const QFont& font, QSize box);
// Draws those lines from the box's top left corner down.
void DrawWrappedText(QPainter& canvas, const QRect& box, const QString& text, const QFont& font);

}  // namespace lentix
