#pragma once
#include <string>
#include <string_view>

namespace lentix {

// Offline copies of feeds: ProgramFolder() + "oldRSS/" + name + ".xml".

// The folder of the copies, with a trailing "/".
std::string OfflineFolder();
// Creates the folder (and missing parents) when it is not there. Throws
// std::filesystem::filesystem_error.
void EnsureOfflineFolder();
// The copy of the named feed. The name is used as it is, except that "%" and "/" become "%25" and
// "%2F", so no name can place the file outside the folder ("a/../b" → "a%2F..%2Fb.xml").
// Throws std::invalid_argument for a name holding a NUL byte.
std::string OfflineCopyPath(std::string_view feedName);

// The file's last-write time in local time, rounded down to even seconds: the regional short date,
// a blank and the regional long time; the date alone when the time is exactly midnight. Throws
// std::filesystem::filesystem_error when the time cannot be read.
std::string FileDateText(const std::string& path);

// The hint for a feed chosen in the list: name + " " + date + " available offline" when its copy
// exists, otherwise empty.
std::string EntryHintText(std::string_view feedName);

inline constexpr char kOfflinePromptCaption[] = "Feed exists";
// The question asked before downloading a feed whose copy exists: msgFeedPresent, a blank, the
// copy's FileDateText, then msgRedownload (which begins with its own punctuation).
std::string OfflinePromptText(std::string_view feedName, std::string_view msgFeedPresent,
                              std::string_view msgRedownload);

}  // namespace lentix
