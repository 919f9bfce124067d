// Titles and texts in the scripts of real feeds, shown on the reading screen: every glyph Qt lays
// out comes from an installed font (glyph 0 is a font's empty box, .notdef). The picture of the
// Japanese item goes to LENTIX_PICTURES_DIR when set, otherwise to the test's folder.
#include <QGlyphRun>
#include <QList>
#include <QListView>
#include <QPlainTextEdit>
#include <QRawFont>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <cstdlib>
#include <filesystem>

#include "app/Forms.h"
#include "feeds/Unit2.h"
#include "reading/Unit5.h"
#include "ui_reading/ScreensFixture.h"

namespace lentix::test {
namespace {

struct ScriptCase {
  const char* script;
  const char* title;
  const char* text;
};

const std::vector<ScriptCase> kScripts = {
    {"Japanese", "東京の天気：あしたは晴れ、カタカナ", "ニュースの本文です。"},
    {"Chinese (simplified)", "新闻摘要：今天的天气很好", "这是新闻的正文。"},
    {"Chinese (traditional)", "臺灣新聞：颱風過後的晴朗", "這是新聞的內文。ㄅㄆㄇ"},
    {"Korean", "오늘의 뉴스: 날씨가 맑습니다", "기사 본문입니다."},
    {"Arabic", "أخبار اليوم: الطقس مشمس", "هذا نص الخبر."},
    {"Hebrew", "חדשות היום: מזג האוויר נאה", "זהו גוף הידיעה."},
    {"Thai", "ข่าววันนี้: อากาศแจ่มใส", "นี่คือเนื้อหาข่าว"},
    {"Cyrillic and Greek", "Новости дня: Καλημέρα", "Текст новости, κείμενο."},
    {"Symbols", "Price ₹ 100 → 💞 ☺", "★ €"},
};

// The glyphs Qt laid out for the text area's document: how many, and a line for each glyph that
// is a font's empty box.
struct GlyphCheck {
  int glyphs = 0;
  std::string emptyBoxes;
};

GlyphCheck CheckGlyphs(const QPlainTextEdit& text) {
  GlyphCheck check;
  for (QTextBlock block = text.document()->begin(); block.isValid(); block = block.next()) {
    // Each line shaped as the text area shapes it: its text in the text area's font, with Qt's
    // fallback fonts for the characters that font lacks.
    QTextLayout layout(block.text(), text.document()->defaultFont());
    layout.beginLayout();
    while (layout.createLine().isValid()) {
    }
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
      const QList<quint32> glyphs = run.glyphIndexes();
      check.glyphs += static_cast<int>(glyphs.size());
      if (const auto empty = glyphs.count(0); empty > 0) {
        check.emptyBoxes += std::to_string(empty) + " empty boxes in \"" +
                            block.text().toStdString() + "\" (font " +
                            run.rawFont().familyName().toStdString() + ")\n";
      }
    }
  }
  return check;
}

class ScriptsTest : public ScreensFixture {};

TEST_F(ScriptsTest, EveryScriptOfTheCorpusShowsWithRealGlyphs) {
  SetWorkArea(240, 400);
  CreateScreens();
  std::vector<std::pair<std::string, std::string>> items;
  for (const ScriptCase& script : kScripts) {
    items.emplace_back(script.title, script.text);
  }
  WriteFileBytes(folder_ / "feed.xml", FeedDocument(100, items));
  int fullSize = 0;
  ASSERT_TRUE(Form2->ParseFeedFile((folder_ / "feed.xml").string(), fullSize));
  Form5->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form5));

  for (int row = static_cast<int>(kScripts.size()) - 1; row >= 0; --row) {
    const ScriptCase& script = kScripts[static_cast<std::size_t>(row)];
    const QModelIndex index = Form5->titoli->model()->index(row, 0);
    Form5->titoli->scrollTo(index);
    QTest::mouseClick(Form5->titoli->viewport(), Qt::LeftButton, {},
                      Form5->titoli->visualRect(index).center());
    // The text area shows the title as its heading, in the face and size the title list uses.
    ASSERT_TRUE(Form5->memoHTML->toPlainText().startsWith(QString::fromUtf8(script.title)))
        << script.script << ": " << Form5->memoHTML->toPlainText().toStdString();
    const GlyphCheck check = CheckGlyphs(*Form5->memoHTML);
    EXPECT_GT(check.glyphs, 0) << script.script;
    EXPECT_TRUE(check.emptyBoxes.empty()) << script.script << ":\n" << check.emptyBoxes;
  }

  // The loop ends on the Japanese item.
  const char* wanted = std::getenv("LENTIX_PICTURES_DIR");
  const std::filesystem::path pictures = wanted != nullptr ? wanted : folder_.Path();
  EXPECT_TRUE(Form5->grab().toImage().save(
      QString::fromStdString((pictures / "reading-screen-japanese.png").string())));
}

}  // namespace
}  // namespace lentix::test
