/*
 * Tests the offline-copy helpers with the program folder set to a temporary directory and regional
 * settings giving dd/MM/yyyy dates and HH:mm:ss times. It checks how a feed name becomes a file
 * under oldRSS and that the folder is created with its parents. It also checks how a copy's
 * last-write time is formatted, and the hint and prompt texts built from it. SetLocalWriteTime
 * puts a known local time on a file, so the formatted text can be compared literally.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>

#include "config/ProgramFolder.h"
#include "config/Regional.h"
#include "feeds/OfflineCopy.h"
#include "support/TempDir.h"

namespace lentix::test {

namespace {

using lentix::test::TempDir;
using lentix::test::WriteFileBytes;

RegionalSettings Italian() {
  RegionalSettings settings;
  settings.shortDateFormat = "dd/MM/yyyy";
  settings.longTimeFormat = "HH:mm:ss";
  return settings;
}

// Sets the file's last-write time to the given local time plus a fraction of a second.
void SetLocalWriteTime(const std::filesystem::path& file, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = 2024 - 1900;
  // tm_mon counts from 0, and tm_isdst -1 lets mktime decide about daylight saving.
  local.tm_mon = 2;
  local.tm_mday = 5;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  auto time =
      std::chrono::system_clock::from_time_t(std::mktime(&local)) + std::chrono::milliseconds(700);
  std::filesystem::last_write_time(
      file, std::chrono::file_clock::from_sys(
                std::chrono::time_point_cast<std::chrono::file_clock::duration>(time)));
}

class OfflineCopy : public ::testing::Test {
 protected:
  // Every test starts with the program folder in its own temporary directory and regional_ built
  // from Italian().
  OfflineCopy() : regional_(Italian()) { SetProgramFolder(dir_.Folder()); }
  TempDir dir_;
  ScopedRegional regional_;
};

TEST_F(OfflineCopy, PathKeepsTheNameButNeverLeavesTheFolder) {
  struct Case {
    const char* name;
    const char* file;
  };
  // Only '/' and '%' are encoded, as %2F and %25, so no name leaves oldRSS. Colons, backslashes
  // and ".." pass through, and ".." becomes the file "...xml". Encoding '%' keeps names apart:
  // "a%2Fb" maps to a%252Fb.xml, not to the file of "a/b".
  for (const Case& c : {Case{"News", "News.xml"}, Case{"Il Post: prima", "Il Post: prima.xml"},
                        Case{"a/b", "a%2Fb.xml"}, Case{"../../etc/x", "..%2F..%2Fetc%2Fx.xml"},
                        Case{"50%", "50%25.xml"}, Case{"a%2Fb", "a%252Fb.xml"},
                        Case{"..", "...xml"}, Case{"back\\slash", "back\\slash.xml"}}) {
    EXPECT_EQ(OfflineCopyPath(c.name), dir_.Folder() + "oldRSS/" + c.file) << c.name;
  }
}

TEST_F(OfflineCopy, FolderIsCreatedWithItsParents) {
  SetProgramFolder(dir_.Folder() + "deep/er");
  EnsureOfflineFolder();
  // A second call on an existing folder is no error.
  EnsureOfflineFolder();
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "deep/er/oldRSS"));
  EXPECT_EQ(OfflineFolder(), dir_.Folder() + "deep/er/oldRSS/");
}

TEST_F(OfflineCopy, DateTextRoundsToTwoSecondsAndDropsMidnight) {
  struct Case {
    int hour, minute, second;
    const char* text;
  };
  std::filesystem::path file = dir_ / "copy.xml";
  WriteFileBytes(file, "x");
  // Seconds are rounded down to an even number, so 14:07:09 shows :08 and 23:59:59 shows :58. A
  // time that lands on 00:00:00 after rounding, such as 00:00:01, shows only the date, while
  // 00:00:02 keeps its time.
  for (const Case& c :
       {Case{14, 7, 9, "05/03/2024 14:07:08"}, Case{14, 7, 8, "05/03/2024 14:07:08"},
        Case{0, 0, 1, "05/03/2024"}, Case{0, 0, 0, "05/03/2024"},
        Case{0, 0, 2, "05/03/2024 00:00:02"}, Case{23, 59, 59, "05/03/2024 23:59:58"}}) {
    SetLocalWriteTime(file, c.hour, c.minute, c.second);
    EXPECT_EQ(FileDateText(file.string()), c.text) << c.text;
  }
  // A missing file throws filesystem_error rather than giving empty text.
  EXPECT_THROW(FileDateText((dir_ / "none.xml").string()), std::filesystem::filesystem_error);
}

TEST_F(OfflineCopy, HintAndPromptTexts) {
  // With no copy on disk the hint is empty.
  EXPECT_EQ(EntryHintText("News"), "");
  EnsureOfflineFolder();
  WriteFileBytes(OfflineCopyPath("News"), "x");
  SetLocalWriteTime(OfflineCopyPath("News"), 14, 7, 9);
  EXPECT_EQ(EntryHintText("News"), "News 05/03/2024 14:07:08 available offline");
  // The prompt is the prefix, a space, the date text and the suffix, joined as they stand.
  EXPECT_EQ(OfflinePromptText("News", "E' gi\xC3\xA0 presente un feed RSS scaricato il",
                              ". Vuoi rieseguire il download ed aggiornare i dati? Scegliere NO "
                              "per rileggerlo offline"),
            "E' gi\xC3\xA0 presente un feed RSS scaricato il 05/03/2024 14:07:08. Vuoi rieseguire "
            "il download ed aggiornare i dati? Scegliere NO per rileggerlo offline");
  SetLocalWriteTime(OfflineCopyPath("News"), 0, 0, 1);
  EXPECT_EQ(EntryHintText("News"), "News 05/03/2024 available offline");
  EXPECT_EQ(std::string(kOfflinePromptCaption), "Feed exists");
}

TEST_F(OfflineCopy, HintUsesTheEncodedFileButShowsTheName) {
  EnsureOfflineFolder();
  WriteFileBytes(dir_ / "oldRSS/a%2Fb.xml", "x");
  SetLocalWriteTime(dir_ / "oldRSS/a%2Fb.xml", 9, 30, 0);
  EXPECT_EQ(EntryHintText("a/b"), "a/b 05/03/2024 09:30:00 available offline");
  // The hint looks up the encoded file of the name it is given, and a%252Fb.xml does not exist.
  EXPECT_EQ(EntryHintText("a%2Fb"), "");
}

}  // namespace

}  // namespace lentix::test
