#include <gtest/gtest.h>

#include "CorpusTexts.h"
#include "ReferenceHtml.h"
#include "support/SourcePath.h"
#include "support/TempDir.h"
#include "text/HtmlToText.h"

namespace lentix::test {

namespace {

// Each tests/data/text/<name>.html beside its <name>.expected output.
TEST(HtmlToTextGolden, MatchesTheExpectedFiles) {
  const auto folder = lentix::test::SourceDir() / "tests/data/text";
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".html") {
      continue;
    }
    auto expected = entry.path();
    expected.replace_extension(".expected");
    EXPECT_EQ(HtmlToText(lentix::test::ReadFileBytes(entry.path())),
              lentix::test::ReadFileBytes(expected))
        << entry.path();
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

// Real titles and descriptions: the linear conversion agrees with the step-by-step reference
// (on the shorter ones; the reference is quadratic).
TEST(HtmlToTextGolden, CorpusTextsMatchTheReference) {
  const auto corpus = lentix::test::CorpusDir();
  if (corpus.empty()) {
    GTEST_SKIP() << "no feed corpus beside the project";
  }
  const std::vector<std::string> texts = CorpusTexts(corpus / "feeds");
  ASSERT_GT(texts.size(), 1000u);
  for (const std::string& text : texts) {
    if (text.size() <= 8192) {
      ASSERT_EQ(HtmlToText(text), reference::HtmlToText(text)) << text;
    }
  }
}

}  // namespace

}  // namespace lentix::test
