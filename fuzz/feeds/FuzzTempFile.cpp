#include "FuzzTempFile.h"

#include <cstdlib>
#include <filesystem>

#include "support/TempDir.h"

namespace lentix {

namespace {
// In memory when the system offers it: a disk-backed temporary folder makes every run ~20 times
// slower.
lentix::test::TempDir MakeFolder() {
  if (std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory("/dev/shm")) {
    setenv("TMPDIR", "/dev/shm", 0);
  }
  return {};
}
}  // namespace

std::string FuzzTempPath(const std::string& name) {
  static lentix::test::TempDir folder = MakeFolder();
  return (folder / name).string();
}

std::string WriteFuzzInput(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::string path = FuzzTempPath(name);
  lentix::test::WriteFileBytes(path, std::string_view(reinterpret_cast<const char*>(data), size));
  return path;
}

}  // namespace lentix
