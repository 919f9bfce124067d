/*
 * Checks the reading screen (Form5): widget geometry per work area, and a tapped title filling
 * memoHTML with heading, separator line and text, replacing what was there. Outside markup must
 * show as plain text, and clearing Form2's feed items must empty the list and text. The tests also
 * check how title rows are painted, that Back returns to Form2's list, and that deleting Form5
 * then Form2 frees the items only once. Content arrives by writing a feed document into the temp
 * folder and parsing it with Form2->ParseFeedFile, which fills Form5's list.
 */
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>

#include "app/Forms.h"
#include "app/ImageButton.h"
#include "app/SharedBitmaps.h"
#include "feeds/Unit2.h"
#include "reading/Unit5.h"
#include "ui_reading/ScreensFixture.h"

namespace lentix::test {
namespace {

// Adds feed loading through Form2's parser and row tapping on the title list; CreateScreens must
// run first, since both use the Form2/Form5 globals.
class ReadingScreenTest : public ScreensFixture {
 protected:
  // Reads a feed document with these items into the reading screen and shows it.
  void LoadItems(const std::vector<std::pair<std::string, std::string>>& items) {
    // 100 is just the originalSize field of the document; these tests read only the items.
    WriteFileBytes(folder_ / "feed.xml", FeedDocument(100, items));
    int fullSize = 0;
    ASSERT_TRUE(Form2->ParseFeedFile((folder_ / "feed.xml").string(), fullSize));
    Form5->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form5));
  }
  void ClickRow(int row) {
    // Rows are 40 pixels tall (the painting test finds row borders at 0 and 40), so y = row * 40 +
    // 20 hits the middle of the row; row 1 is tapped at y = 60.
    QTest::mouseClick(Form5->titoli->viewport(), Qt::LeftButton, {}, QPoint(100, row * 40 + 20));
  }
};

// One widget, looked up by object name, and the geometry it must have.
struct Geometry {
  const char* name;
  QRect bounds;
};

// A work-area size and the geometries expected after screens are created for it.
struct LayoutCase {
  int width;
  int height;
  std::vector<Geometry> expected;
};

// Between 210 and 251 in height, Image2, Label1, the top of memoHTML and the height of titoli all
// move by 20 (123 to 143, 98 to 118, 119 to 139, 97 to 117).
TEST_F(ReadingScreenTest, FitsTheWorkArea) {
  const std::vector<LayoutCase> cases = {
      {240,
       210,
       {{"Image1", {1, 168, 36, 36}},
        {"Image2", {1, 123, 36, 36}},
        {"Label1", {1, 98, 232, 20}},
        {"titoli", {0, 0, 240, 97}},
        {"memoHTML", {40, 119, 200, 91}}}},
      // 41 more pixels: the full-view button goes down by all, the rest share 20 each.
      {240,
       251,
       {{"Image1", {1, 209, 36, 36}},
        {"Image2", {1, 143, 36, 36}},
        {"Label1", {1, 118, 232, 20}},
        {"titoli", {0, 0, 240, 117}},
        {"memoHTML", {40, 139, 200, 111}}}},
      // Narrower and lower: only the widths follow.
      {230,
       200,
       {{"Image1", {1, 168, 36, 36}},
        {"Image2", {1, 123, 36, 36}},
        {"Label1", {1, 98, 222, 20}},
        {"titoli", {0, 0, 230, 97}},
        {"memoHTML", {40, 119, 190, 91}}}},
  };
  for (const LayoutCase& layout : cases) {
    SetWorkArea(layout.width, layout.height);
    CreateScreens();
    for (const Geometry& control : layout.expected) {
      // Looked up by objectName, so the names in the cases must match the widgets' object names; a
      // missing widget stops the test instead of dereferencing null.
      const QWidget* widget = Form5->findChild<QWidget*>(control.name);
      ASSERT_NE(widget, nullptr) << control.name;
      EXPECT_EQ(widget->geometry(), control.bounds)
          << control.name << " with a work area of " << layout.width << " x " << layout.height;
    }
    DeleteScreens();
  }
}

TEST_F(ReadingScreenTest, TappingATitleShowsItsHeadingAndTextReplacingThePrevious) {
  CreateScreens();
  LoadItems({{"First title", "<p>One &amp; only</p>"}, {"Second", "Text two"}});
  ASSERT_EQ(Form5->titoli->model()->rowCount(), 2);

  ClickRow(1);
  // Heading, then a line of thirteen '=' signs, then the item text.
  EXPECT_EQ(Form5->memoHTML->toPlainText(), "Second\n=============\nText two");
  // Here the cursor ends at position 1 after the text is shown, unlike the full view, which starts
  // at 0.
  EXPECT_EQ(Form5->memoHTML->textCursor().position(), 1);

  ClickRow(0);
  // The second tap replaces the text rather than appending, and the description's tag is dropped
  // and &amp; resolved to "One & only".
  EXPECT_EQ(Form5->memoHTML->toPlainText(), "First title\n=============\nOne & only");
}

TEST_F(ReadingScreenTest, OutsideTextShowsAsPlainText) {
  CreateScreens();
  // Inside CDATA the parser leaves &lt; unresolved, so the screen itself resolves these
  // references; the result must then appear as literal text, not be rendered as markup.
  LoadItems({{"&lt;b&gt;Bold&lt;/b&gt; &lt;img src=x&gt;", "&lt;i&gt;text&lt;/i&gt;"}});
  ClickRow(0);
  EXPECT_EQ(Form5->memoHTML->toPlainText(), "<b>Bold</b> <img src=x>\n=============\n<i>text</i>");
  Form5->Label1->setText("<b>News</b>");
  // Label1 stays in plain-text format, so markup set on it later shows its tags as characters.
  EXPECT_EQ(Form5->Label1->textFormat(), Qt::PlainText);
}

TEST_F(ReadingScreenTest, ReadingAnotherFeedEmptiesListAndText) {
  CreateScreens();
  LoadItems({{"Old", "old text"}});
  ClickRow(0);
  // Clearing on the feed choice screen also empties the reading screen's list, its item store and
  // its text.
  Form2->ClearFeedItems();
  EXPECT_EQ(Form5->titoli->model()->rowCount(), 0);
  EXPECT_EQ(Form5->Items().Count(), 0u);
  EXPECT_TRUE(Form5->memoHTML->toPlainText().isEmpty());
}

TEST_F(ReadingScreenTest, TitleRowsAreDrawnWithTheirLinesBitmapAndText) {
  CreateScreens();
  LoadItems({{"A title", "x"}, {"Another", "y"}});
  // Without a selection, every row is painted in its normal colors, which the pixel checks below
  // assume.
  Form5->titoli->clearSelection();
  const QImage rows = Form5->titoli->viewport()->grab().toImage();
  const QColor silver(192, 192, 192);
  // At x = 120 each row has two black lines at its top, white body down to 37, and two silver
  // lines at 38 and 39.
  for (int top : {0, 40}) {
    EXPECT_EQ(rows.pixelColor(120, top), Qt::black);
    EXPECT_EQ(rows.pixelColor(120, top + 1), Qt::black);
    EXPECT_EQ(rows.pixelColor(120, top + 2), Qt::white);
    EXPECT_EQ(rows.pixelColor(120, top + 37), Qt::white);
    EXPECT_EQ(rows.pixelColor(120, top + 38), silver);
    EXPECT_EQ(rows.pixelColor(120, top + 39), silver);
  }
  // The item bitmap at (1, 5) of each row, at its own size.
  const QImage bitmap = ItemBitmap().toImage();
  ASSERT_EQ(bitmap.size(), QSize(32, 14));
  // Converted to the grab's format so the comparison is of pixels, not of image formats.
  EXPECT_EQ(rows.copy(1, 5, 32, 14), bitmap.convertToFormat(rows.format()));
  EXPECT_EQ(rows.copy(1, 45, 32, 14), bitmap.convertToFormat(rows.format()));
  // Dark text pixels in the text rectangle of the first row only where the text is.
  auto darkPixels = [&](QRect area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        count += qGray(rows.pixel(x, y)) < 100 ? 1 : 0;
      }
    }
    return count;
  };
  // The short title needs one line: dark pixels appear near the top of the text rectangle and none
  // in the band of a second line below it.
  EXPECT_GT(darkPixels(QRect(40, 3, 100, 20)), 10);
  EXPECT_EQ(darkPixels(QRect(40, 21, 190, 16)), 0);
}

TEST_F(ReadingScreenTest, BackShowsTheFeedChoiceScreenWithItsListFocused) {
  CreateScreens();
  LoadItems({{"A title", "x"}});
  // Image2 is Back: Form2 is shown while Form5 stays visible, with its items kept.
  QTest::mouseClick(Form5->Image2, Qt::LeftButton);
  EXPECT_TRUE(Form2->isVisible());
  EXPECT_TRUE(Form5->isVisible());
  EXPECT_TRUE(WaitUntil([] { return QApplication::focusWidget() == Form2->editurl; }));
  EXPECT_EQ(Form5->Items().Count(), 1u);
}

TEST_F(ReadingScreenTest, ItemsAreFreedOnceWhicheverScreenGoesFirst) {
  CreateScreens();
  LoadItems({{"A title", "x"}});
  // Deleting Form5 must set the global back to nullptr, which the next line checks.
  delete Form5;
  EXPECT_EQ(Form5, nullptr);
  // Reset by hand; only Form5's deletion is checked to clear its own global.
  delete Form2;  // its end must not reach the reading screen's items again
  Form2 = nullptr;
}

}  // namespace
}  // namespace lentix::test
