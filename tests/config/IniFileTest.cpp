// Every reading, matching, writing and layout rule of the INI component, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/IniFile.h"
#include "support/TempDir.h"

namespace lentix::test {

using lentix::test::ReadFileBytes;
using lentix::test::TempDir;
using lentix::test::WriteFileBytes;

namespace {

using Keys = std::vector<TIniFileKey>;

// A file in a fresh folder holding `bytes` (none when `bytes` is null).
class IniFixture : public ::testing::Test {
 protected:
  // Every helper works on one fixed file name in the test's own folder.
  std::string Path() const { return (dir_ / "Lentix.ini").string(); }
  void Store(std::string_view bytes) { WriteFileBytes(dir_ / "Lentix.ini", bytes); }
  std::string Bytes() const { return ReadFileBytes(dir_ / "Lentix.ini"); }
  bool Exists() const { return std::filesystem::exists(dir_ / "Lentix.ini"); }
  // The file after one rewrite that changes nothing (an empty key name leaves the model alone).
  std::string Rewritten(std::string_view bytes) {
    Store(bytes);
    TIniFile ini(Path());
    // An empty section name leaves the model untouched but still rewrites the file, so the result
    // shows the writer's layout for the stored bytes.
    ini.WriteText("", "", "x");
    return Bytes();
  }
  TempDir dir_;
};

std::vector<std::string> List(const TIniFile& ini, std::string_view section) {
  // The vector starts non-empty, so the expected lists also prove that ListKeys clears it rather
  // than appending.
  std::vector<std::string> names{"left over"};
  ini.ListKeys(section, names);
  return names;
}

}  // namespace

// ---- reading ----

TEST(IniParse, LineEndsAreCrLfCrOrLfAndTheLastLineNeedsNone) {
  // CR LF, a lone CR and a lone LF each end one line. The blank lines between c and d add nothing,
  // and d needs no line end.
  const TIniFileModel model = ParseIniText("[s]\r\na=1\rb=2\nc=3\r\n\r\n\n\rd=4");
  ASSERT_EQ(model.size(), 1u);
  EXPECT_EQ(model[0].keys, (Keys{{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}));
  // LF CR is two line ends, CR LF one: no entry is lost or merged either way.
  EXPECT_EQ(ParseIniText("[s]\n\ra=1\n\rb=2")[0].keys, (Keys{{"a", "1"}, {"b", "2"}}));
}

TEST(IniParse, TrimsEveryByteFrom0x00To0x20AtBothEndsOfLinesNamesAndValues) {
  std::string bytes = "\x01\t [s] \x1f\x20\n";
  // sizeof minus one keeps the NULs inside the array. Vertical tab, 0x1f, 0x10 and NUL are all
  // trimmed as blanks.
  const char entry[] = "\0\0 key \t=\x0b value with  inner  blanks \x00\x10";
  bytes.append(entry, sizeof entry - 1);
  bytes += "\n";
  const TIniFileModel model = ParseIniText(bytes);
  ASSERT_EQ(model.size(), 1u);
  // Only the ends of the header line are trimmed; blanks between the brackets are kept.
  EXPECT_EQ(model[0].name, "s");
  EXPECT_EQ(model[0].keys, (Keys{{"key", "value with  inner  blanks"}}));
  // 0x21 and bytes above 0x7f are not blanks.
  EXPECT_EQ(ParseIniText("[s]\n!a=b!\n\xa0k=v\xa0")[0].keys,
            (Keys{{"!a", "b!"}, {"\xa0k", "v\xa0"}}));
}

TEST(IniParse, SectionHeadersAreTakenUntrimmedAndEveryHeaderStartsANewSection) {
  const TIniFileModel model =
      ParseIniText("[ urls ]\na=1\n[urls]\nb=2\n[]\nc=3\n[urls]\nd=4\n[x]]\n[[y]\n");
  ASSERT_EQ(model.size(), 6u);
  EXPECT_EQ(model[0].name, " urls ");
  EXPECT_EQ(model[1].name, "urls");
  // A section named with the empty string exists in the model, but no lookup can find it.
  EXPECT_EQ(model[2].name, "");
  EXPECT_EQ(model[3].name, "urls");
  EXPECT_EQ(model[3].keys, (Keys{{"d", "4"}}));
  EXPECT_EQ(model[4].name, "x]");
  EXPECT_EQ(model[5].name, "[y");
}

TEST(IniParse, EntriesSplitAtTheFirstEqualsSignAndLinesWithoutOneHaveNoName) {
  // In the last line both sides trim to nothing, which gives an empty name and an empty value.
  const TIniFileModel model =
      ParseIniText("[s]\na=b=c\n=only value\nno equals sign\nempty=\n  = \n");
  EXPECT_EQ(
      model[0].keys,
      (Keys{{"a", "b=c"}, {"", "only value"}, {"", "no equals sign"}, {"empty", ""}, {"", ""}}));
}

TEST(IniParse, OnePairOfMatchingQuotesIsStrippedFromValues) {
  const TIniFileModel model = ParseIniText(
      "[s]\n"
      "a=\"double\"\n"
      "b='single'\n"
      "c=\"\"\"twice\"\"\"\n"
      "d=\"\n"
      "e=''\n"
      "f=\"mixed'\n"
      "g= \" blanks inside \" \n"
      "h=x\"y\"\n"
      "\"quoted name\"=1\n"
      "\"no equals\"\n");
  // Stripping needs the same quote character at both ends of the trimmed value and at least two
  // bytes. It happens once, so a lone quote, mixed quotes or quotes only in the middle stay, and
  // names are never unquoted.
  EXPECT_EQ(model[0].keys, (Keys{{"a", "double"},
                                 {"b", "single"},
                                 {"c", "\"\"twice\"\""},
                                 {"d", "\""},
                                 {"e", ""},
                                 {"f", "\"mixed'"},
                                 {"g", " blanks inside "},
                                 {"h", "x\"y\""},
                                 {"\"quoted name\"", "1"},
                                 {"", "\"no equals\""}}));
}

TEST(IniParse, CommentsAndTheLeadingCommentSection) {
  // The line before any header is dropped. The first comment line then acts as a section named by
  // its own text, and later lines, comments included, become its entries.
  const TIniFileModel model = ParseIniText(
      "lost=before any section\n"
      "; first comment\n"
      "lost too?=no: the comment section is current\n"
      ";second\n"
      "[sito]\n"
      "; inside\n"
      "a=1\n"
      "  ;indented = comment\n");
  ASSERT_EQ(model.size(), 2u);
  EXPECT_EQ(model[0].name, "; first comment");
  EXPECT_EQ(model[0].keys,
            (Keys{{"lost too?", "no: the comment section is current"}, {";second", ""}}));
  EXPECT_EQ(model[1].name, "sito");
  // Inside a section, a comment line is kept as an entry whose name is the whole trimmed line and
  // whose value is empty.
  EXPECT_EQ(model[1].keys, (Keys{{"; inside", ""}, {"a", "1"}, {";indented = comment", ""}}));
}

TEST(IniParse, AByteOrderMarkIsPartOfTheFirstLine) {
  // The byte order mark keeps the first line from starting with a bracket, so that line and its
  // entry fall before any section and are dropped.
  const TIniFileModel model = ParseIniText("\xEF\xBB\xBF[sito]\nlanguage=x\n[urls]\na=b\n");
  ASSERT_EQ(model.size(), 1u);
  EXPECT_EQ(model[0].name, "urls");
}

TEST(IniParse, ABackslashAtTheEndOfALineHasNoMeaning) {
  // A trailing backslash does not join lines; it stays in the value.
  EXPECT_EQ(ParseIniText("[s]\na=b\\\nc=d\\")[0].keys, (Keys{{"a", "b\\"}, {"c", "d\\"}}));
}

// ---- matching ----

TEST(IniNames, AsciiCaseOnlyFirstMatchAndNamesThatAreNeverFound) {
  EXPECT_TRUE(IniNameMatches("SITO", "sito"));
  EXPECT_TRUE(IniNameMatches("Language", "LANGUAGE"));
  EXPECT_TRUE(IniNameMatches("a[Z]", "A[z]"));
  // Bytes above 0x7f match only when they are equal.
  EXPECT_FALSE(IniNameMatches("\xC3\xA0", "\xC3\x80"));  // à / À: not ASCII, bytes must be equal
  // These pairs differ by 0x20 just as the case of a letter does, but they are not letters.
  EXPECT_FALSE(IniNameMatches("@", "`"));                // neighbours of the letters
  EXPECT_FALSE(IniNameMatches("[", "{"));
  EXPECT_FALSE(IniNameMatches("urls", " urls "));
  // An empty name never matches, not even itself, and a name starting with a semicolon never
  // matches either.
  EXPECT_FALSE(IniNameMatches("", ""));
  EXPECT_FALSE(IniNameMatches(";c", ";c"));
}

TEST_F(IniFixture, NoFileGivesTheDefaultsAndTheFirstWriteCreatesOnlyThatSection) {
  {
    const TIniFile ini(Path());
    EXPECT_EQ(ini.ReadText("sito", "language", "ITA"), "ITA");
    EXPECT_EQ(ini.ReadText("sito", "url", ""), "");
    EXPECT_EQ(ini.ReadNumber("sito", "costo", 0), 0);
    EXPECT_FALSE(ini.SectionHasKeys("urls"));
    EXPECT_FALSE(ini.KeyExists("sito", "language"));
    // A missing section lists no names.
    EXPECT_EQ(List(ini, "urls"), std::vector<std::string>{});
  }
  EXPECT_FALSE(Exists());  // opening and closing writes nothing
  TIniFile ini(Path());
  ini.WriteText("sito", "language", "/home/u/English.lng");
  // The first write creates the file with only the section and entry written.
  EXPECT_EQ(Bytes(), "[sito]\r\nlanguage=/home/u/English.lng\r\n");
}

TEST_F(IniFixture, NamesIgnoreAsciiCaseAndKeepTheirStoredCase) {
  Store("[SITO]\nLanguage=x.lng\n[urls]\nNews=http://old\n");
  TIniFile ini(Path());
  EXPECT_EQ(ini.ReadText("sito", "language", "ITA"), "x.lng");
  EXPECT_TRUE(ini.KeyExists("URLS", "news"));
  ini.WriteText("urls", "news", "http://new");
  // The entry keeps its stored case News, and a blank line now separates the sections.
  EXPECT_EQ(Bytes(), "[SITO]\r\nLanguage=x.lng\r\n\r\n[urls]\r\nNews=http://new\r\n");
  ini.RemoveKey("Urls", "NEWS");
  // Removing the only entry of urls removes its header and the blank line as well.
  EXPECT_EQ(Bytes(), "[SITO]\r\nLanguage=x.lng\r\n");
}

TEST_F(IniFixture, AHeaderWithBlanksInsideIsNotFoundByTheTrimmedName) {
  Store("[ urls ]\na=1\n");
  TIniFile ini(Path());
  EXPECT_FALSE(ini.SectionHasKeys("urls"));
  EXPECT_TRUE(ini.SectionHasKeys(" urls "));
  EXPECT_EQ(List(ini, "urls"), std::vector<std::string>{});
  ini.WriteText("urls", "b", "2");
  // The header with blanks inside does not match urls, so a second section is appended.
  EXPECT_EQ(Bytes(), "[ urls ]\r\na=1\r\n\r\n[urls]\r\nb=2\r\n");
}

TEST_F(IniFixture, SectionHasKeysNeedsAnEntryThatIsNotAComment) {
  Store("[empty]\n[comments]\n;one\n;two\n[nameless]\nno equals\n[urls]\n;c\na=\n");
  const TIniFile ini(Path());
  EXPECT_FALSE(ini.SectionHasKeys("empty"));
  EXPECT_FALSE(ini.SectionHasKeys("comments"));
  EXPECT_EQ(List(ini, "comments"), std::vector<std::string>{});
  // A line without an equals sign counts as a key, while comment lines do not.
  EXPECT_TRUE(ini.SectionHasKeys("nameless"));
  EXPECT_TRUE(ini.SectionHasKeys("urls"));
  EXPECT_FALSE(ini.SectionHasKeys("missing"));
  EXPECT_FALSE(ini.SectionHasKeys(""));
  // KeyExists needs only the section (even comments only) and the entry.
  EXPECT_FALSE(ini.KeyExists("comments", ";one"));
  EXPECT_FALSE(ini.KeyExists("comments", "one"));
  EXPECT_TRUE(ini.KeyExists("urls", "A"));
  // An empty name never matches, so the nameless entry cannot be reached.
  EXPECT_FALSE(ini.KeyExists("nameless", ""));
  EXPECT_EQ(ini.ReadText("urls", "a", "default"), "");  // an empty value is not replaced
  EXPECT_EQ(ini.ReadText("urls", "", "default"), "default");
  EXPECT_EQ(ini.ReadText("comments", ";one", "default"), "default");
}

TEST_F(IniFixture, DuplicatesAreAllListedTheFirstIsReadAndOnlyTheFirstIsRemoved) {
  Store("[urls]\nfeed=first\nother=o\nFEED=second\n[URLS]\nfeed=third section\n");
  TIniFile ini(Path());
  // Only the first matching section is listed; the later URLS section is ignored.
  EXPECT_EQ(List(ini, "urls"), (std::vector<std::string>{"feed", "other", "FEED"}));
  EXPECT_EQ(ini.ReadText("urls", "feed", ""), "first");
  ini.RemoveKey("urls", "feed");
  EXPECT_EQ(List(ini, "urls"), (std::vector<std::string>{"other", "FEED"}));
  EXPECT_EQ(ini.ReadText("urls", "feed", ""), "second");
  // Only the first feed is removed; FEED is now the first match, and the URLS section is
  // untouched.
  EXPECT_EQ(Bytes(), "[urls]\r\nother=o\r\nFEED=second\r\n\r\n[URLS]\r\nfeed=third section\r\n");
  ini.WriteText("urls", "feed", "changed");
  // The write changes the first match in place and keeps its stored name FEED.
  EXPECT_EQ(Bytes(), "[urls]\r\nother=o\r\nFEED=changed\r\n\r\n[URLS]\r\nfeed=third section\r\n");
}

TEST_F(IniFixture, ALineWithoutEqualsSignIsListedAsAnEmptyNameAndRewrittenWithOne) {
  Store("[urls]\nhttp://lonely\na=b\n");
  TIniFile ini(Path());
  EXPECT_EQ(List(ini, "urls"), (std::vector<std::string>{"", "a"}));
  ini.WriteText("urls", "c", "d");
  // The nameless entry is written back with a leading equals sign.
  EXPECT_EQ(Bytes(), "[urls]\r\n=http://lonely\r\na=b\r\nc=d\r\n");
  EXPECT_EQ(List(ini, "urls"), (std::vector<std::string>{"", "a", "c"}));
}

TEST_F(IniFixture, FeedNamesWithEqualsSemicolonOrBracketsChangeMeaningWhenReadBack) {
  Store("[urls]\nfirst=1\n");
  TIniFile ini(Path());
  ini.WriteText("urls", "a=b", "http://x");
  EXPECT_EQ(List(ini, "urls"), (std::vector<std::string>{"first", "a"}));
  EXPECT_EQ(ini.ReadText("urls", "a", ""), "b=http://x");
  ini.WriteText("urls", ";semi", "http://y");
  // A name starting with a semicolon is written alone, without its value, and reads back as a
  // comment, which listing skips.
  EXPECT_EQ(Bytes(), "[urls]\r\nfirst=1\r\na=b=http://x\r\n;semi\r\n");
  EXPECT_EQ(List(ini, "urls"), (std::vector<std::string>{"first", "a"}));
  ini.WriteText("urls", "[odd]", "http://z");
  EXPECT_EQ(Bytes(), "[urls]\r\nfirst=1\r\na=b=http://x\r\n;semi\r\n[odd]=http://z\r\n");
  ini.WriteText("urls", "[odd", "x]");
  // The name and value together form [odd=x], which reads back as a new last section. Listing urls
  // stops before that section.
  EXPECT_EQ(ini.Sections().back().name, "odd=x");  // "[odd=x]" reads back as a header
  EXPECT_EQ(List(ini, "urls"), (std::vector<std::string>{"first", "a", "[odd]"}));
}

TEST_F(IniFixture, WritingAnEmptyValueRemovesTheEntryButKeepsTheSectionAndCreatesNothing) {
  Store("[urls]\nonly=x\n");
  TIniFile ini(Path());
  ini.WriteText("urls", "ONLY", "");
  // An empty value removes the entry but leaves the header. RemoveKey, by contrast, drops a
  // section once its last entry is gone.
  EXPECT_EQ(Bytes(), "[urls]\r\n");
  EXPECT_FALSE(ini.SectionHasKeys("urls"));
  ini.WriteText("urls", "absent", "");
  ini.WriteText("newsection", "absent", "");
  // An empty value for an absent key or section creates nothing.
  EXPECT_EQ(Bytes(), "[urls]\r\n");
}

TEST_F(IniFixture, EmptyNamesLeaveTheModelAloneButTheFileIsStillRewritten) {
  Store("[a]\n\n\nk = v\n");
  TIniFile ini(Path());
  ini.WriteText("", "k", "v");
  // The rewrite drops the blank lines and the blanks around the equals sign.
  EXPECT_EQ(Bytes(), "[a]\r\nk=v\r\n");
  Store("[a]\nk = v\n");
  ini.WriteText("a", "", "v");
  EXPECT_EQ(Bytes(), "[a]\r\nk=v\r\n");
  TIniFile absent((dir_ / "absent.ini").string());
  absent.WriteText("", "", "");
  // With no file and empty names, the write still creates an empty file.
  EXPECT_EQ(ReadFileBytes(dir_ / "absent.ini"), "");
}

TEST_F(IniFixture, RemovingTheLastEntryRemovesTheSectionCommentsDoNotKeepIt) {
  Store("[sito]\nurl=u\n\n[urls]\n;my feeds\nnews=n\n");
  TIniFile ini(Path());
  ini.RemoveKey("urls", "news");
  // The comment does not keep urls alive, so the whole section goes, comment included.
  EXPECT_EQ(Bytes(), "[sito]\r\nurl=u\r\n");
  ini.RemoveKey("sito", "url");
  // With no sections left, the file is empty.
  EXPECT_EQ(Bytes(), "");
}

TEST_F(IniFixture, RemoveKeyOfSomethingAbsentDoesNotWrite) {
  Store("[urls]  \r\n a = b \n");
  TIniFile ini(Path());
  ini.RemoveKey("urls", "missing");
  ini.RemoveKey("missing", "a");
  ini.RemoveKey("urls", "");
  // Nothing was removed, so the original bytes, LF endings and blanks included, stay as they were.
  EXPECT_EQ(Bytes(), "[urls]  \r\n a = b \n");
}

TEST_F(IniFixture, ARewriteKeepsCommentsInPlaceAndDropsLinesBeforeTheFirstSection) {
  EXPECT_EQ(Rewritten("; Lentix settings\r\n;  second line\r\n\r\n[sito]\r\nlanguage=ITA\r\n"),
            "; Lentix settings\r\n;  second line\r\n[sito]\r\nlanguage=ITA\r\n");
  EXPECT_EQ(Rewritten("orphan=1\n\n[sito]\n;keep me\nlanguage=ITA\n\n\n;and me\n"),
            "[sito]\r\n;keep me\r\nlanguage=ITA\r\n;and me\r\n");
  EXPECT_EQ(Rewritten(";only comments\n;nothing else"), ";only comments\r\n;nothing else\r\n");
}

TEST_F(IniFixture, ARewriteHasCrLfAfterEveryLineOneEmptyLineBetweenSectionsAndNoneAtTheEnd) {
  // Lone CR endings still split lines, the empty section b keeps its header and separating blank
  // line, and y loses its quotes.
  EXPECT_EQ(Rewritten("[a]\nx = 1\n\n\n\n[b]\r[c]\ry=\"2\"\n\n\n"),
            "[a]\r\nx=1\r\n\r\n[b]\r\n\r\n[c]\r\ny=2\r\n");
}

TEST_F(IniFixture, ValuesLoseOnePairOfQuotesEachTimeTheFileIsRead) {
  Store("[s]\nv=\"'x'\"\n");
  TIniFile ini(Path());
  EXPECT_EQ(ini.ReadText("s", "v", ""), "'x'");
  ini.WriteText("s", "w", "1");
  // The file now holds the once-stripped value 'x'.
  EXPECT_EQ(Bytes(), "[s]\r\nv='x'\r\nw=1\r\n");
  // The model is rebuilt from the bytes written, exactly as a fresh open reads them.
  EXPECT_EQ(ini.ReadText("s", "v", ""), "x");
  EXPECT_EQ(ini.Sections(), TIniFile(Path()).Sections());
}

TEST_F(IniFixture, ValuesAreStoredAsTheBytesGiven) {
  TIniFile ini(Path());
  const std::string latin1 = "caf\xe9";
  const std::string utf8 = "caf\xc3\xa9 \xe2\x82\xac";
  ini.WriteText("urls", latin1, utf8);
  // No encoding is converted: the Latin-1 name and the UTF-8 value are written byte for byte.
  EXPECT_EQ(Bytes(), "[urls]\r\n" + latin1 + "=" + utf8 + "\r\n");
  // A fresh open finds the same bytes, and the section name still ignores ASCII case.
  EXPECT_EQ(TIniFile(Path()).ReadText("URLS", latin1, ""), utf8);
}

TEST_F(IniFixture, AValueHoldingALineBreakBecomesTwoLines) {
  TIniFile ini(Path());
  ini.WriteText("s", "k", "one\ntwo");
  // The value is not escaped, so its LF splits it into two lines when the file is read.
  EXPECT_EQ(Bytes(), "[s]\r\nk=one\ntwo\r\n");
  EXPECT_EQ(ini.Sections()[0].keys, (Keys{{"k", "one"}, {"", "two"}}));
}

TEST_F(IniFixture, NewEntriesGoToTheEndOfTheirSectionAndNewSectionsToTheEnd) {
  Store("[urls]\na=1\n[sito]\nurl=u\n");
  TIniFile ini(Path());
  ini.WriteText("urls", "b", "2");
  ini.WriteText("other", "c", "3");
  ini.WriteText("sito", "language", "ITA");
  EXPECT_EQ(
      Bytes(),
      "[urls]\r\na=1\r\nb=2\r\n\r\n[sito]\r\nurl=u\r\nlanguage=ITA\r\n\r\n[other]\r\nc=3\r\n");
}

TEST_F(IniFixture, ASectionNameBeginningWithASemicolonIsNeverFoundAndWritesAsAComment) {
  Store("[a]\nx=1\n");
  TIniFile ini(Path());
  ini.WriteText(";odd", "k", "v");
  // A section name starting with a semicolon is written as a bare comment line, not as a header.
  EXPECT_EQ(Bytes(), "[a]\r\nx=1\r\n\r\n;odd\r\nk=v\r\n");
  // read back: the comment and the entry join section a
  EXPECT_EQ(ini.Sections().size(), 1u);
  // On reading back, that line and the entry after it join section a.
  EXPECT_EQ(ini.Sections()[0].keys, (Keys{{"x", "1"}, {";odd", ""}, {"k", "v"}}));
}

TEST_F(IniFixture, TwoObjectsOnTheSameFileSeeEachOthersWrites) {
  TIniFile first(Path());
  first.WriteText("urls", "a", "1");
  TIniFile second(Path());
  EXPECT_EQ(second.ReadText("urls", "a", ""), "1");
  second.WriteText("urls", "b", "2");
  // Each object reads the file once, when it is made, so first does not see a write made later by
  // second.
  EXPECT_FALSE(first.KeyExists("urls", "b"));  // read once, at creation
  EXPECT_TRUE(TIniFile(Path()).KeyExists("urls", "b"));
}

}  // namespace lentix::test
