/*
 * Keeps the program folder in one function-local static that starts as "./" and is replaced
 * through SetProgramFolder, which always leaves one trailing slash; SettingsFilePath appends the
 * settings file name to it.
 */
#include "config/ProgramFolder.h"

#include <filesystem>

#include "common/TrailingSlash.h"

namespace lentix {

namespace {
std::string& Folder() {
  static std::string folder = "./";
  return folder;
}
}  // namespace

const std::string& ProgramFolder() { return Folder(); }

void SetProgramFolder(std::string_view folder) { Folder() = EnsureTrailingSlash(folder); }

void SetProgramFolderFromExecutable(std::string_view executablePath) {
  std::filesystem::path exe(executablePath);
  std::error_code error;
  // On error the path is used unresolved; either way, "/a/bin/reader" gives the folder "/a/bin/".
  std::filesystem::path resolved = std::filesystem::weakly_canonical(exe, error);
  SetProgramFolder((error ? exe : resolved).parent_path().string());
}

std::string SettingsFilePath() { return ProgramFolder() + "Lentix.ini"; }

}  // namespace lentix
