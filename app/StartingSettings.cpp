#include "app/StartingSettings.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "config/IniFile.h"

namespace lentix {

namespace {

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("Unable to open file \"" + path + "\"");
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The starting settings are written whole beside the target and then linked to its name: link()
// refuses an existing name, so a settings file that appeared meanwhile is left as it is.
void CreateFromStarting(const std::string& settingsPath, const std::string& startingPath) {
  const std::string bytes = IniText(ParseIniText(ReadWholeFile(startingPath)));
  const std::string staging = settingsPath + ".starting";
  ReplaceFileAtomically(staging, bytes);
  const int linked = ::link(staging.c_str(), settingsPath.c_str());
  const int linkError = errno;
  std::error_code ignored;
  std::filesystem::remove(staging, ignored);
  if (linked != 0 && linkError != EEXIST) {
    throw std::runtime_error("Unable to create file \"" + settingsPath +
                             "\": " + std::strerror(linkError));
  }
}

}  // namespace

void PrepareSettings(const std::string& settingsPath, const std::string& startingPath,
                     const std::string& serverUrl) {
  if (!startingPath.empty() && !std::filesystem::exists(settingsPath)) {
    CreateFromStarting(settingsPath, startingPath);
  }
  if (!serverUrl.empty()) {
    TIniFile(settingsPath).WriteText("sito", "url", serverUrl);
  }
}

}  // namespace lentix
