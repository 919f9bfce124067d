/*
 * Checks the full-text view (Form6) on its own and as opened from the reading screen. It checks
 * the view's geometry at several work-area sizes, that Form5's Image1 shows Form5's text in it
 * modally, and that Image3 closes it. It also checks that the view closes when another window
 * takes activation, and that Image1/Image2 scroll by two lines without passing either end. Screens
 * are built per test through the fixture, after any work-area change, so each layout comes from
 * the size set just before.
 */
#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include "app/Forms.h"
#include "app/ImageButton.h"
#include "reading/Unit5.h"
#include "reading/Unit6.h"
#include "ui_reading/ScreensFixture.h"

namespace lentix::test {
namespace {

using FullTextViewTest = ScreensFixture;

// Worked numbers from the cases: 41 more pixels of height (210 to 251) move the down button and
// stretch the text area by all 41 (148 to 189, 192 to 233), while the back button moves by 20 (77
// to 97). A height of 190 gives the same vertical geometry as 210.
TEST_F(FullTextViewTest, FitsTheWorkArea) {
  struct Case {
    int width, height;
    QRect up, down, back, memo;
  };
  const std::vector<Case> cases = {
      {240, 210, {1, 4, 38, 38}, {1, 148, 38, 38}, {1, 77, 38, 38}, {40, 0, 200, 192}},
      {240, 251, {1, 4, 38, 38}, {1, 189, 38, 38}, {1, 97, 38, 38}, {40, 0, 200, 233}},
      {250, 190, {1, 4, 38, 38}, {1, 148, 38, 38}, {1, 77, 38, 38}, {40, 0, 210, 192}},
  };
  for (const Case& layout : cases) {
    // The work area must be set before CreateScreens; each case builds fresh screens and deletes
    // them, so no layout carries over to the next case.
    SetWorkArea(layout.width, layout.height);
    CreateScreens();
    EXPECT_EQ(Form6->Image1->geometry(), layout.up) << layout.width << " x " << layout.height;
    EXPECT_EQ(Form6->Image2->geometry(), layout.down) << layout.width << " x " << layout.height;
    EXPECT_EQ(Form6->Image3->geometry(), layout.back) << layout.width << " x " << layout.height;
    EXPECT_EQ(Form6->Memo1->geometry(), layout.memo) << layout.width << " x " << layout.height;
    DeleteScreens();
  }
}

TEST_F(FullTextViewTest, ShowsTheReadingScreensTextModallyAndClosesOnBack) {
  CreateScreens();
  Form5->show();
  Form5->memoHTML->setPlainText("Title\n=============\nThe whole text");
  bool wasModal = false;
  // The lambda runs from a zero timer inside the view's modal loop, so these checks see the view
  // while it is open, and wasModal records that state for the check after the click returns.
  OpenFullView([&] {
    wasModal = Form6->isVisible() && QApplication::activeModalWidget() == Form6;
    EXPECT_EQ(Form6->Memo1->toPlainText(), "Title\n=============\nThe whole text");
    // The copied text is shown from its start, not from where the cursor was on the reading
    // screen.
    EXPECT_EQ(Form6->Memo1->textCursor().position(), 0);
    // Back (Image3) closes the view itself; the fixture's own scheduled close then finds it
    // already hidden.
    QTest::mouseClick(Form6->Image3, Qt::LeftButton);
    EXPECT_FALSE(Form6->isVisible());
  });
  EXPECT_TRUE(wasModal);
  EXPECT_FALSE(Form6->isVisible());
  // Showing the full view leaves the reading screen's text as it was.
  EXPECT_EQ(Form5->memoHTML->toPlainText(), "Title\n=============\nThe whole text");
}

TEST_F(FullTextViewTest, ClosesWhenItLosesActivation) {
  CreateScreens();
  Form5->show();
  bool closedByDeactivation = false;
  OpenFullView([&] {
    // An ASSERT failure here returns only from the lambda; the fixture still closes the view, so
    // the test cannot hang.
    ASSERT_TRUE(WaitUntil([] { return Form6->isActiveWindow(); }));
    // Giving activation back to the reading screen is what must close the view.
    Form5->activateWindow();
    closedByDeactivation = WaitUntil([] { return !Form6->isVisible(); });
  });
  EXPECT_TRUE(closedByDeactivation);
}

TEST_F(FullTextViewTest, ScrollsTwoLinesAndStopsAtBothEnds) {
  CreateScreens();
  // One paragraph that wraps into many lines: the view scrolls by shown lines.
  QStringList words;
  // 300 words in a single paragraph: the view must scroll by wrapped display lines, not by
  // paragraphs.
  for (int i = 0; i < 300; ++i) {
    words << QString("word%1").arg(i);
  }
  Form6->Memo1->setPlainText(words.join(' '));
  Form6->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form6));
  QScrollBar* bar = Form6->Memo1->verticalScrollBar();
  // A maximum above 4 leaves room for two 2-line steps before the bottom is reached.
  ASSERT_GT(bar->maximum(), 4);

  // Up at the top stays at 0.
  QTest::mouseClick(Form6->Image1, Qt::LeftButton);
  EXPECT_EQ(bar->value(), 0);
  QTest::mouseClick(Form6->Image2, Qt::LeftButton);
  EXPECT_EQ(bar->value(), 2);
  QTest::mouseClick(Form6->Image2, Qt::LeftButton);
  EXPECT_EQ(bar->value(), 4);
  QTest::mouseClick(Form6->Image1, Qt::LeftButton);
  EXPECT_EQ(bar->value(), 2);
  // Down at the maximum must leave the value there.
  bar->setValue(bar->maximum());
  QTest::mouseClick(Form6->Image2, Qt::LeftButton);
  EXPECT_EQ(bar->value(), bar->maximum());
  Form6->close();
}

}  // namespace
}  // namespace lentix::test
