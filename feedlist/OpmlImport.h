#pragma once
#include <string>

namespace lentix {

// The text ImportOpmlIntoSettings returns when the OPML file is not there.
inline constexpr const char* kOpmlFileNotFound = "file non trovato";

// Adds the feeds of the OPML file at `opmlPath` to section urls of the settings file at
// `settingsPath`, in document order; names already present (matched as the settings file
// matches names) are left as they are and not counted. Each feed added is written at once.
// Returns "" and sets `importCount` to the number of feeds added, or returns kOpmlFileNotFound
// (count untouched). A document that is not well-formed throws XmlError and writes nothing; a
// settings file that cannot be read or written throws std::runtime_error.
std::string ImportOpmlIntoSettings(const std::string& opmlPath, const std::string& settingsPath,
                                   int& importCount);

}  // namespace lentix
