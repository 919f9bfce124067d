// Golden files (tests/data/config): NAME.ini read gives NAME.model; one rewrite gives
// NAME.expected byte for byte, and reading that gives the model back.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "config/IniFile.h"
#include "support/SourcePath.h"
#include "support/TempDir.h"

namespace lentix::test {

using lentix::test::ReadFileBytes;
using lentix::test::SourceDir;
using lentix::test::TempDir;
using lentix::test::WriteFileBytes;

namespace {

std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte > 0x7e) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

std::string Dump(const TIniFileModel& model) {
  std::string out;
  for (const TIniFileSection& section : model) {
    out += "section \"" + Escaped(section.name) + "\"\n";
    for (const TIniFileKey& key : section.keys) {
      out += "  key \"" + Escaped(key.name) + "\" = \"" + Escaped(key.value) + "\"\n";
    }
  }
  return out;
}

}  // namespace

TEST(IniFileGolden, EveryFilePair) {
  const std::filesystem::path folder = SourceDir() / "tests" / "data" / "config";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".ini") {
      continue;
    }
    ++files;
    SCOPED_TRACE(entry.path().filename().string());
    std::filesystem::path base = entry.path();
    const std::string input = ReadFileBytes(base);
    const std::string model = ReadFileBytes(base.replace_extension(".model"));
    const std::string expected = ReadFileBytes(base.replace_extension(".expected"));
    TempDir dir;
    const std::string path = (dir / "Lentix.ini").string();
    WriteFileBytes(path, input);
    TIniFile ini(path);
    EXPECT_EQ(Dump(ini.Sections()), model);
    ini.WriteText("", "", "");  // changes nothing, rewrites the file
    EXPECT_EQ(ReadFileBytes(path), expected);
    // The model is the one a fresh open of the written file gives (a value can lose one more
    // pair of quotes at that read: that is the rule, see odd-entries "nested").
    EXPECT_EQ(ini.Sections(), TIniFile(path).Sections());
    EXPECT_EQ(IniText(ParseIniText(input)), expected);
  }
  EXPECT_GE(files, 6);
}

}  // namespace lentix::test
