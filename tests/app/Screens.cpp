/*
 * ProgramSetup gives the program its own temporary folder and installs its work-area metrics until
 * destruction; CreatedScreens brackets a scope by creating the screens and then destroying them.
 */
#include "Screens.h"

#include "app/ProgramEntry.h"
#include "app/ProgramFolder.h"
#include "config/IniFile.h"

namespace lentix::test {

ProgramSetup::ProgramSetup() {
  SetProgramFolder(folder_.Folder());
  SetWorkAreaMetrics(&metrics_);
}

ProgramSetup::~ProgramSetup() { SetWorkAreaMetrics(nullptr); }

std::string ProgramSetup::Setting(const char* section, const char* key) const {
  return TIniFile(SettingsFile().string()).ReadText(section, key, "");
}

CreatedScreens::CreatedScreens() { CreateScreens(); }

CreatedScreens::~CreatedScreens() { DestroyScreens(); }

}  // namespace lentix::test
