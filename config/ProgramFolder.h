#pragma once
#include <string>
#include <string_view>

namespace lentix {

// The folder the program keeps its files in (Lentix.ini, oldRSS/, tmpinfile): the executable's
// folder with one trailing "/". Tests point it elsewhere with SetProgramFolder.
const std::string& ProgramFolder();
void SetProgramFolder(std::string_view folder);
// Sets the program folder from the executable's path (argv[0] or /proc/self/exe).
void SetProgramFolderFromExecutable(std::string_view executablePath);

// Paths of the files beside the executable.
std::string SettingsFilePath();  // ProgramFolder() + "Lentix.ini"

}  // namespace lentix
