/*
 * Tests OpmlFeeds, which gathers rss outlines from a parsed document, and ImportOpmlIntoSettings,
 * which adds new names to the urls section of a settings file. Import returns an empty string on
 * success or a short reason when the file is missing, and a parse failure throws XmlError. The
 * fixture gives each test a fresh temporary folder holding the settings path. count starts at -1,
 * so a run that never sets it shows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "feedlist/Opml.h"
#include "feedlist/OpmlImport.h"
#include "support/SourcePath.h"
#include "support/TempDir.h"

namespace lentix::test {

namespace {

using lentix::test::ReadFileBytes;
using lentix::test::SourceDir;
using lentix::test::TempDir;
using lentix::test::WriteFileBytes;

std::string Fixture(const std::string& name) {
  return (SourceDir() / "tests/data/feedlist" / name).string();
}

// An OPML document whose one feed sits `depth` outlines deep.
std::string DeeplyNested(int depth) {
  std::string text = "<opml><body>";
  for (int i = 0; i < depth; ++i) {
    text += "<outline text=\"livello\">";
  }
  text += R"(<outline text="Fondo" type="rss" xmlUrl="http://example.org/fondo.xml"/>)";
  for (int i = 0; i < depth; ++i) {
    text += "</outline>";
  }
  return text + "</body></opml>";
}

class OpmlImportTest : public testing::Test {
 protected:
  std::string Import(const std::string& opmlPath) {
    return ImportOpmlIntoSettings(opmlPath, settingsPath, count);
  }
  std::string Settings() const { return ReadFileBytes(settingsPath); }

  TempDir folder;
  std::string settingsPath = (folder / "Lentix.ini").string();
  // -1 marks that no count was reported; every failing import must leave it so.
  int count = -1;
};

TEST(OpmlFeedsTest, ReadsRssOutlinesAtAnyDepthInDocumentOrder) {
  // Rss outlines come in document order at any depth, and repeated names are kept at this stage.
  const std::vector<OpmlFeed> expected = {
      {"Cronaca", "http://example.org/cronaca.xml"},
      {"Sport & Motori", "http://example.org/sport.xml?a=1&b=2"},
      {"Citt\xC3\xA0 \xE2\x82\xAC", "http://example.org/citta.xml"},
      {"Cronaca", "http://example.org/altra-cronaca.xml"},
  };
  EXPECT_EQ(OpmlFeeds(ParseXmlFile(Fixture("feeds.opml"))), expected);
}

TEST(OpmlFeedsTest, TheRootElementIsNotAFeed) {
  // A root element that is itself an rss outline gives no feed; only elements below the root are
  // looked at.
  const XmlDocument document =
      ParseXml(R"(<outline text="Radice" type="rss" xmlUrl="http://example.org/r.xml"/>)");
  EXPECT_TRUE(OpmlFeeds(document).empty());
}

TEST(OpmlFeedsTest, AThousandLevelsOfNestingAreRead) {
  const std::vector<OpmlFeed> expected = {{"Fondo", "http://example.org/fondo.xml"}};
  // A thousand nested outlines must not stop the reader or the walk over its elements.
  EXPECT_EQ(OpmlFeeds(ParseXml(DeeplyNested(1000))), expected);
}

TEST_F(OpmlImportTest, CreatesTheSectionAndSkipsDuplicateNames) {
  EXPECT_EQ(Import(Fixture("feeds.opml")), "");
  // 3, not 4: the second Cronaca is skipped as a repeated name and the first address kept. The
  // urls section is created because no file existed.
  EXPECT_EQ(count, 3);
  EXPECT_EQ(Settings(),
            "[urls]\r\n"
            "Cronaca=http://example.org/cronaca.xml\r\n"
            "Sport & Motori=http://example.org/sport.xml?a=1&b=2\r\n"
            "Citt\xC3\xA0 \xE2\x82\xAC=http://example.org/citta.xml\r\n");
}

TEST_F(OpmlImportTest, ExistingNamesKeepTheirAddressAndASecondImportCountsNothing) {
  // CRONACA matches Cronaca regardless of case, so its old address stays. The two new lines go
  // after it, at the end of the file, where urls is the last section.
  const std::string before =
      "[sito]\r\nurl=http://server.example/\r\n\r\n[urls]\r\nCRONACA=http://old.example/\r\n";
  WriteFileBytes(settingsPath, before);
  EXPECT_EQ(Import(Fixture("feeds.opml")), "");
  EXPECT_EQ(count, 2);
  const std::string afterFirst = Settings();
  EXPECT_EQ(afterFirst, before +
                            "Sport & Motori=http://example.org/sport.xml?a=1&b=2\r\n"
                            "Citt\xC3\xA0 \xE2\x82\xAC=http://example.org/citta.xml\r\n");
  EXPECT_EQ(Import(Fixture("feeds.opml")), "");
  // Every name is now present, so the second run counts 0 and writes nothing.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(Settings(), afterFirst);
}

TEST_F(OpmlImportTest, AMissingFileIsReportedAndChangesNothing) {
  // A missing path and a folder both give "file non trovato", leave count at -1 and create no
  // settings file.
  EXPECT_EQ(Import((folder / "assente.opml").string()), "file non trovato");
  EXPECT_EQ(Import(folder.Folder()), "file non trovato");  // a folder is no file
  EXPECT_EQ(count, -1);
  EXPECT_FALSE(std::filesystem::exists(settingsPath));
}

TEST_F(OpmlImportTest, DocumentsTheReaderRefusesWriteNothing) {
  const std::string before = "[urls]\r\nA=http://a.example/\r\n";
  WriteFileBytes(settingsPath, before);
  // Each refused document must throw an XmlError whose message mentions a line, and must leave the
  // file and count untouched.
  for (const char* name : {"malformed.opml", "entity-bomb.opml"}) {
    SCOPED_TRACE(name);
    try {
      Import(Fixture(name));
      ADD_FAILURE() << "no error";
    } catch (const XmlError& error) {
      EXPECT_NE(std::string(error.what()).find("line"), std::string::npos) << error.what();
    }
    EXPECT_EQ(Settings(), before);
    EXPECT_EQ(count, -1);
  }
}

// The deep document goes through the whole import, creating the urls section with the one feed.
TEST_F(OpmlImportTest, ImportsAFeedAThousandLevelsDeep) {
  WriteFileBytes(folder / "deep.opml", DeeplyNested(1000));
  EXPECT_EQ(Import((folder / "deep.opml").string()), "");
  EXPECT_EQ(count, 1);
  EXPECT_EQ(Settings(), "[urls]\r\nFondo=http://example.org/fondo.xml\r\n");
}

}  // namespace

}  // namespace lentix::test
