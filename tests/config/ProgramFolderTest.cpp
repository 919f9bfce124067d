/*
 * Checks that EnsureTrailingSlash adds a '/' only when the text does not already end in one. Also
 * checks that the program folder is the executable's folder with one trailing slash, and that the
 * settings file Lentix.ini lies in it.
 */
#include <gtest/gtest.h>

#include "common/TrailingSlash.h"
#include "config/ProgramFolder.h"

namespace lentix::test {

TEST(EnsureTrailingSlash, AddsExactlyOneSlash) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case& c : {Case{"http://host/", "http://host/"}, Case{"http://host", "http://host/"},
                        Case{"", "/"}, Case{"dir\\", "dir\\/"}, Case{"//", "//"}}) {
    EXPECT_EQ(EnsureTrailingSlash(c.in), c.out) << c.in;
  }
}

TEST(ProgramFolder, IsTheExecutablesFolderWithOneSlash) {
  SetProgramFolderFromExecutable("/opt/lentix/bin/lentix");
  EXPECT_EQ(ProgramFolder(), "/opt/lentix/bin/");
  EXPECT_EQ(SettingsFilePath(), "/opt/lentix/bin/Lentix.ini");
  SetProgramFolder("/tmp/x/");
  EXPECT_EQ(ProgramFolder(), "/tmp/x/");
}

}  // namespace lentix::test
