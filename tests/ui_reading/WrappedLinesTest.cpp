/*
 * Checks WrappedLines, which splits text into the lines that fit a box of the given width and
 * height in a font. It breaks between words and starts a new line at each line break. When text is
 * left over, the last shown line ends with an ellipsis; a single word wider than the box is cut
 * the same way.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>

#include "app/OwnerDrawList.h"
#include "app/ScreenHelpers.h"

namespace lentix::test {

namespace {

// U+2026, the single-character ellipsis.
const QChar kEllipsis(0x2026);

TEST(WrappedLines, ShortTextIsOneLineUnchanged) {
  const QFont font = ScreenFont("MS Sans Serif", -12);
  EXPECT_EQ(WrappedLines("Short title", font, {190, 35}), QStringList{"Short title"});
}

TEST(WrappedLines, LongTextBreaksBetweenWordsAndEndsWithAnEllipsis) {
  const QFont font = ScreenFont("MS Sans Serif", -12);
  const QFontMetrics metrics(font);
  // Room for exactly two lines: 3 pixels spare is less than a third line.
  const QSize box(150, 2 * metrics.height() + 3);
  const QString text =
      "A rather long title about many things that cannot all fit into two lines of a row";
  const QStringList lines = WrappedLines(text, font, box);
  ASSERT_EQ(lines.size(), 2);
  // A word prefix followed by a space in the text shows that the break fell between words.
  EXPECT_TRUE(text.startsWith(lines[0] + ' ')) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].endsWith(kEllipsis)) << lines[1].toStdString();
  for (const QString& line : lines) {
    // Each line, its ellipsis included, must fit the box width.
    EXPECT_LE(metrics.horizontalAdvance(line), box.width()) << line.toStdString();
  }
}

TEST(WrappedLines, AWordWiderThanTheBoxIsCut) {
  const QFont font = ScreenFont("MS Sans Serif", -13);
  // Sixty W's with no space cannot break, and the height allows one line.
  const QStringList lines = WrappedLines(QString(60, 'W'), font, {120, 16});
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].endsWith(kEllipsis));
}

TEST(WrappedLines, LineBreaksInTheTextStartNewLines) {
  const QFont font = ScreenFont("Verdana", -11);
  for (const char* lineBreak : {"\r\n", "\n"}) {
    const QString text = QStringLiteral("News exists") + lineBreak + QStringLiteral("Change it");
    EXPECT_EQ(WrappedLines(text, font, {234, 100}), (QStringList{"News exists", "Change it"}))
        << lineBreak;
    // One line only: the rest joins the last line shown, which ends with an ellipsis.
    const QStringList one = WrappedLines(text, font, {120, QFontMetrics(font).height()});
    ASSERT_EQ(one.size(), 1);
    // The text after the break is joined to the first line with a space before being cut.
    EXPECT_TRUE(one[0].startsWith("News exists ")) << one[0].toStdString();
    EXPECT_TRUE(one[0].endsWith(kEllipsis)) << one[0].toStdString();
  }
}

}  // namespace

}  // namespace lentix::test
