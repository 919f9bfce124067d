// Real feeds of the corpus converted and read back as the reader reads them.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "ReaderView.h"
#include "server/convert/Convert.h"
#include "server/reply/Gzip.h"
#include "server/reply/ReplyDocument.h"
#include "support/SourcePath.h"
#include "support/TempDir.h"

namespace lentix::test {
namespace {

// Every feed of the corpus, the eight that are not well-formed included: the reader lists as many
// items as the publisher wrote, less the empty item elements of nodefp__illegally-nested.xml (10
// of its 20), which carry nothing to show. The one feed without items is answered as such.
TEST(CorpusTest, WholeCorpusKeepsEveryItem) {
  if (CorpusDir().empty()) {
    GTEST_SKIP() << "corpus not found";
  }
  std::ifstream sources(CorpusDir() / "SOURCES.md");
  const std::regex row(R"(^\| ([^ |]+) \|.*\| (\d+) \| (\d+) \| (yes|NO) \| (yes|no) \|$)");
  std::string line;
  int checked = 0;
  while (std::getline(sources, line)) {
    std::smatch m;
    if (!std::regex_match(line, m, row)) {
      continue;
    }
    SCOPED_TRACE(m[1].str());
    const std::string body = ReadFileBytes(CorpusDir() / "feeds" / m[1].str());
    auto feed = server::ConvertPublisherDocument(body, "");
    if (m[3] == "0") {
      EXPECT_FALSE(feed);
      EXPECT_EQ(feed.Cause(), "the feed has no items");
      continue;
    }
    ASSERT_TRUE(feed) << feed.Cause();
    const ReaderView view = ReadAsReader(server::GzipCompress(
        server::BuildReplyDocument(server::EncodeForReader(*feed), body.size())));
    const size_t empty_items = m[1] == "nodefp__illegally-nested.xml" ? 10 : 0;
    EXPECT_EQ(view.items.size(), std::stoul(m[3].str()) - empty_items);
    ++checked;
  }
  EXPECT_GT(checked, 200);
}

}  // namespace
}  // namespace lentix::test
