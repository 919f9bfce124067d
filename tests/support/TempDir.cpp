/*
 * Gives tests a private scratch folder and whole-file byte input and output. The constructor makes
 * the folder with mkdtemp, which fills in the six X's with a unique name; the destructor first
 * gives the owner back full rights on the folder, so one a test made unreadable or unwritable can
 * still be removed.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace lentix::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lentix-test-XXXXXX").string();
  // mkdtemp rewrites its argument in place, so it gets a writable, NUL-terminated copy rather than
  // the string's own buffer.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) {
    throw std::runtime_error("cannot create a temporary folder from " + pattern);
  }
  path_ = buffer.data();
}

TempDir::~TempDir() {
  // Errors are collected and dropped here so the destructor never throws.
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Folder() const { return path_.string() + "/"; }

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + path.string());
  }
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Checked only after the write, so a failure to open and a failure to write both end up here.
  if (!out) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

}  // namespace lentix::test
