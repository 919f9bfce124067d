#pragma once
#include <filesystem>
#include <string>

#include "app/WorkArea.h"
#include "support/TempDir.h"

namespace lentix::test {

// A program folder of its own and a work area 240 pixels wide with 1-pixel borders (a
// WorkAreaWidth of 238): what the screens of a test are created with.
class ProgramSetup {
 public:
  ProgramSetup();
  ~ProgramSetup();
  ProgramSetup(const ProgramSetup&) = delete;
  ProgramSetup& operator=(const ProgramSetup&) = delete;

  const TempDir& Folder() const { return folder_; }
  std::filesystem::path SettingsFile() const { return folder_ / "Lentix.ini"; }
  // A value of the settings file as the program would read it ("" when missing).
  std::string Setting(const char* section, const char* key) const;

 private:
  TempDir folder_;
  WorkAreaMetrics metrics_{0, 0, 240, 320, 1, 26};
};

// The six screens created as start-up creates them, destroyed at the end of the scope.
class CreatedScreens {
 public:
  CreatedScreens();
  ~CreatedScreens();
  CreatedScreens(const CreatedScreens&) = delete;
  CreatedScreens& operator=(const CreatedScreens&) = delete;
};

}  // namespace lentix::test
