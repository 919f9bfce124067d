#include "feeds/ReplyStore.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "config/ProgramFolder.h"
#include "feeds/CFile.h"
#include "feeds/Gunzip.h"
#include "feeds/OfflineCopy.h"

namespace lentix {

namespace {

void WriteWholeFile(const std::string& fileName, std::string_view bytes) {
  CFile file = OpenCFile(fileName, "wb");
  WriteCFile(file.get(), bytes.data(), bytes.size(), fileName);
  CloseCFile(std::move(file), fileName);
}

// A new file in oldRSS/ under a short name of its own, whatever the length of the feed's name
// (the copy's own name may take all the 255 bytes a name can have); removed however the store
// ends.
class StagingFile {
 public:
  StagingFile() : path_(OfflineFolder() + ".download-XXXXXX.part") {
    const int fd = mkstemps(path_.data(), 5);
    if (fd < 0) {
      throw std::system_error(errno, std::generic_category(),
                              "cannot create a file in " + OfflineFolder());
    }
    close(fd);
  }
  ~StagingFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  StagingFile(const StagingFile&) = delete;
  StagingFile& operator=(const StagingFile&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Why the reply's gzip data did not inflate whole, by GunzipFixedFile's code.
std::string GunzipFailureText(int code) {
  switch (code) {
    case -2:
      return "the reply ends inside a gzip member";
    case -3:
      return "the reply's gzip data is damaged";
    default:
      return "gunzip failed with code " + std::to_string(code);
  }
}

}  // namespace

std::string TmpInFilePath() { return ProgramFolder() + "tmpinfile"; }

FeedRead StoreFeedReply(std::string_view replyData, std::string_view feedName, int& fullSize,
                        FeedItemList& items, std::optional<std::size_t> itemCount) {
  const std::string copy = OfflineCopyPath(feedName);
  const std::string tmpInFile = TmpInFilePath();
  WriteWholeFile(tmpInFile, replyData);
  EnsureOfflineFolder();
  StagingFile staging;
  const int gunzipCode = GunzipFixedFile(tmpInFile, staging.Path());
  if (gunzipCode == -4) {
    throw std::runtime_error("the reply inflates beyond " +
                             std::to_string(kGunzipOutputLimit >> 20) + " MiB");
  }
  // A gzip failure is not the end: what did inflate may still be a whole document.
  FeedRead read = ReadFeedDocument(staging.Path(), fullSize, items);
  if (read.result == FeedReadResult::Ok && itemCount && items.Count() != *itemCount) {
    read = {FeedReadResult::Unreadable, "the reply holds " + std::to_string(items.Count()) +
                                            " items where " + std::to_string(*itemCount) +
                                            " was expected"};
    items.Clear();
  }
  if (read.result != FeedReadResult::Ok) {
    if (gunzipCode != 0) {
      read.cause = GunzipFailureText(gunzipCode) + "; " + read.cause;
    }
    return {FeedReadResult::Unreadable, std::move(read.cause)};
  }
  std::filesystem::rename(staging.Path(), copy);
  std::filesystem::remove(tmpInFile);
  return {FeedReadResult::Ok, {}};
}

}  // namespace lentix
