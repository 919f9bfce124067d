/*
 * Names offline copies of feeds under the program folder and formats their write times into the
 * hint and prompt texts shown before a download.
 */
#include "feeds/OfflineCopy.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <stdexcept>

#include "config/ProgramFolder.h"
#include "config/Regional.h"

namespace lentix {

std::string OfflineFolder() { return ProgramFolder() + "oldRSS/"; }

void EnsureOfflineFolder() { std::filesystem::create_directories(OfflineFolder()); }

std::string OfflineCopyPath(std::string_view feedName) {
  if (feedName.find('\0') != std::string_view::npos) {
    // The system would read the path only up to it: the copy would land under another name.
    throw std::invalid_argument("the feed name holds a NUL byte, which no file name can hold");
  }
  std::string path = OfflineFolder();
  // '%' is escaped too, so distinct names stay distinct: "a/b" gives "a%2Fb.xml" and "a%2Fb" gives
  // "a%252Fb.xml".
  for (char c : feedName) {
    if (c == '%') {
      path += "%25";
    } else if (c == '/') {
      path += "%2F";
    } else {
      path += c;
    }
  }
  return path + ".xml";
}

std::string FileDateText(const std::string& path) {
  auto written = std::filesystem::last_write_time(path);
  // The file clock is converted to the system clock and floored to whole seconds before
  // localtime_r can take it.
  std::time_t seconds = static_cast<std::time_t>(
      std::chrono::floor<std::chrono::seconds>(std::chrono::file_clock::to_sys(written))
          .time_since_epoch()
          .count());
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) {
    throw std::runtime_error("cannot convert the time of " + path);
  }
  local.tm_sec -= local.tm_sec % 2;  // the two-second resolution of the device's file system
  // Checked after rounding, so 00:00:01 also shows as the date alone.
  if (local.tm_hour == 0 && local.tm_min == 0 && local.tm_sec == 0) {
    return FormatShortDate(local);
  }
  return FormatShortDate(local) + " " + FormatLongTime(local);
}

std::string EntryHintText(std::string_view feedName) {
  std::string copy = OfflineCopyPath(feedName);
  // exists without an error code throws std::filesystem::filesystem_error when the check itself
  // fails.
  if (!std::filesystem::exists(copy)) {
    return {};
  }
  return std::string(feedName) + " " + FileDateText(copy) + " available offline";
}

std::string OfflinePromptText(std::string_view feedName, std::string_view msgFeedPresent,
                              std::string_view msgRedownload) {
  // Needs the copy to exist, because last_write_time throws otherwise.
  return std::string(msgFeedPresent) + " " + FileDateText(OfflineCopyPath(feedName)) +
         std::string(msgRedownload);
}

}  // namespace lentix
