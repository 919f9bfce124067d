/*
 * Opens files from the serve folder for the /feeds/ route. A name must pass IsPlainName before
 * anything is opened. Because no "/" is allowed and the open refuses a symbolic link, the path can
 * only name an entry of `dir`. fstat then keeps regular files alone, and the extension picks the
 * content type.
 */
#include "server/http/ServedFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <stdexcept>

namespace lentix::server {
namespace {

// The longest file name the file systems we run on hold.
constexpr size_t kMaxNameBytes = NAME_MAX;

bool IsPlainName(const std::string& name) {
  // ".." and hidden names fail on the leading dot; "/" fails the character check.
  return !name.empty() && name.size() <= kMaxNameBytes && name[0] != '.' &&
         std::all_of(name.begin(), name.end(), [](unsigned char c) {
           return std::isalnum(c) || c == '-' || c == '_' || c == '.';
         });
}

const char* ContentTypeOf(const std::string& name) {
  const size_t dot = name.rfind('.');
  // "feed.tar.json" takes ".json" from its last dot; a name with no dot gets
  // application/octet-stream.
  const std::string ext = dot == std::string::npos ? "" : name.substr(dot);
  if (ext == ".json") {
    return "application/feed+json";
  }
  if (ext == ".xml" || ext == ".rss" || ext == ".atom" || ext == ".rdf") {
    return "application/xml";
  }
  if (ext == ".opml") {
    return "text/x-opml";
  }
  return "application/octet-stream";
}

}  // namespace

void CheckServedDir(const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
  if (fd < 0) {
    throw std::runtime_error("--serve-dir " + dir + ": " + std::strerror(errno));
  }
  close(fd);
}

std::optional<ServedFile> OpenServedFile(const std::string& dir, const std::string& name) {
  if (dir.empty() || !IsPlainName(name)) {
    return std::nullopt;
  }
  // O_NONBLOCK: opening a FIFO for reading would wait for a writer.
  const int fd = open((dir + "/" + name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    return std::nullopt;
  }
  struct stat info {};
  // A directory, device or FIFO opened above is closed and refused here.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return std::nullopt;
  }
  return ServedFile{fd, static_cast<uint64_t>(info.st_size), ContentTypeOf(name)};
}

}  // namespace lentix::server
