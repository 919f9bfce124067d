#pragma once
#include <QLabel>

namespace lentix {

// A label that never shows part of a line: its text breaks between words (and at its own line
// breaks) into the lines that fit the box, and the last line shown ends with an ellipsis when
// text is left over. text() stays the whole text, also for screen readers.
class WrappedLabel : public QLabel {
  Q_OBJECT

 public:
  explicit WrappedLabel(QWidget* parent);

  // The lines shown in the current box.
  QStringList ShownLines() const;
  // The lines the whole text needs at the current width.
  int NeededLines() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace lentix
