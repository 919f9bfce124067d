#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "feeds/FeedDocument.h"
#include "support/TempDir.h"

namespace lentix::test {

namespace {

using lentix::test::ReadFileBytes;
using lentix::test::TempDir;
using lentix::test::WriteFileBytes;

std::string Fixed(const std::string& content) {
  TempDir dir;
  std::string file = (dir / "copy.xml").string();
  WriteFileBytes(file, content);
  FixQuoteEntities(file);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1)
      << "a work file was left behind";
  return ReadFileBytes(file);
}

// The rule written line by line, as plainly as possible, to check the streaming version against.
std::string FixedByLines(const std::string& content) {
  std::string out;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    std::string line = content.substr(start, end == content.npos ? content.npos : end - start);
    if (end != content.npos && !line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    for (const char* reference : {"&#x91;", "&#x92;", "&#x93;", "&#x94;"}) {
      for (std::size_t at; (at = line.find(reference)) != line.npos;) {
        line.replace(at, 6, "'");
      }
    }
    out += line + "\n";
    start = end == content.npos ? content.size() : end + 1;
  }
  return out;
}

TEST(FixQuoteEntities, ReplacesTheFourReferencesAndEndsLinesWithLf) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"a&#x91;b&#x92;c&#x93;d&#x94;e", "a'b'c'd'e\n"},
      {"&#x90;&#x95;&#X91;&#145;&#x91", "&#x90;&#x95;&#X91;&#145;&#x91\n"},
      {"&#x9&#x91;1;&#x93;&#x93;", "&#x9'1;''\n"},
      {"one\r\ntwo\nthree", "one\ntwo\nthree\n"},
      {"one\r\n", "one\n"},
      {"cr\ralone\r", "cr\ralone\r\n"},
      {"", ""},
      {"\n", "\n"},
      {"\r\n\r\n", "\n\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Fixed(c.in), c.out) << c.in;
  }
}

TEST(FixQuoteEntities, ReferencesAndLineEndsAcrossReadBlocks) {
  // A 300 KB line, then a unit whose length shares no factor with the read block, so references
  // and CR LF pairs fall across block ends at every offset.
  std::string content(300000, 'x');
  for (int i = 0; i < 40000; ++i) {
    content += "y&#x91;\r\n&#x9\r&#x94;";
  }
  content += "&#x94";
  EXPECT_EQ(Fixed(content), FixedByLines(content));
  EXPECT_EQ(Fixed(content + ";\r"), FixedByLines(content + ";\r"));
}

TEST(FixQuoteEntities, LeavesUtf16DocumentsAlone) {
  using std::literals::operator""s;
  // UTF-16 with and without byte order mark, ending with LF, CR LF or nothing.
  for (const std::string& utf16 : {"\xFF\xFE<\0a\0/\0>\0\r\0\n\0"s, "\xFE\xFF\0<\0a\0/\0>"s,
                                   "<\0?\0x\0m\0l\0?\0>\0\n\0"s, "\0<\0?\0x"s}) {
    EXPECT_EQ(Fixed(utf16), utf16);
  }
}

TEST(FixQuoteEntities, MissingFileIsAnError) {
  TempDir dir;
  EXPECT_THROW(FixQuoteEntities((dir / "none.xml").string()), std::system_error);
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

}  // namespace

}  // namespace lentix::test
