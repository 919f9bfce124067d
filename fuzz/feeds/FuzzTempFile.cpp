#include "FuzzTempFile.h"

#include "support/TempDir.h"

std::string FuzzTempPath(const std::string& name) {
  static lentix::test::TempDir folder;
  return (folder / name).string();
}

std::string WriteFuzzInput(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::string path = FuzzTempPath(name);
  lentix::test::WriteFileBytes(path, std::string_view(reinterpret_cast<const char*>(data), size));
  return path;
}
