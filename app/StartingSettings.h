#pragma once
#include <string>

namespace lentix {

// Prepares the settings file of a reader's folder before the reader starts.
// - When `settingsPath` does not exist yet and `startingPath` is not empty, the file becomes the
//   starting settings read from `startingPath` (written in the settings file's own format). An
//   existing settings file is never replaced, also when another process creates it meanwhile.
// - When `serverUrl` is not empty, it becomes `url` of section `sito`; nothing else changes.
// Throws std::runtime_error naming the file and the cause.
void PrepareSettings(const std::string& settingsPath, const std::string& startingPath,
                     const std::string& serverUrl);

}  // namespace lentix
