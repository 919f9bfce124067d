/*
 * Checks that the OPML path names a regular file and parses it. It then writes to section urls
 * each feed whose name is not yet a key there, counting the writes.
 */
#include "feedlist/OpmlImport.h"

#include <filesystem>

#include "config/IniFile.h"
#include "feedlist/Opml.h"

namespace lentix {

std::string ImportOpmlIntoSettings(const std::string& opmlPath, const std::string& settingsPath,
                                   int& importCount) {
  TIniFile settings(settingsPath);
  std::error_code error;
  if (!std::filesystem::is_regular_file(opmlPath, error)) {
    return kOpmlFileNotFound;
  }
  const std::vector<OpmlFeed> feeds = OpmlFeeds(ParseXmlFile(opmlPath));
  // Set only here, after ParseXmlFile has returned: a missing file or a parse error leaves the
  // caller's count as it was.
  importCount = 0;
  for (const OpmlFeed& feed : feeds) {
    // A name the document repeats is added once, because the first write makes the key exist for
    // the later copy.
    if (!settings.KeyExists("urls", feed.name)) {
      settings.WriteText("urls", feed.name, feed.address);
      ++importCount;
    }
  }
  return {};
}

}  // namespace lentix
