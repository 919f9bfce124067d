#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace lentix::server {

struct ServedFile {
  int fd = -1;  // open for reading; the caller owns it
  uint64_t size = 0;
  const char* content_type = nullptr;
};

// The regular file `name` directly inside `dir`. Names that could leave the folder or reach a
// hidden file (a "/", a leading ".", anything but letters, digits, "-", "_" and ".") are
// refused, as are missing files.
// Throws std::runtime_error with the cause when `dir` is no folder this process can read, so
// that a mistyped --serve-dir stops the start instead of answering 404 to everything.
void CheckServedDir(const std::string& dir);

std::optional<ServedFile> OpenServedFile(const std::string& dir, const std::string& name);

}  // namespace lentix::server
