/*
 * Wraps C stdio calls so that open, write and close failures throw std::system_error built from
 * errno and the file name.
 */
#include "feeds/CFile.h"

#include <cerrno>
#include <system_error>

namespace lentix {

namespace {
[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}
}  // namespace

CFile OpenCFile(const std::string& fileName, const char* mode) {
  CFile file(std::fopen(fileName.c_str(), mode));
  if (!file) {
    ThrowErrno("cannot open " + fileName);
  }
  return file;
}

void CloseCFile(CFile file, const std::string& fileName) {
  // release keeps the deleter from closing the stream a second time; fclose fails when buffered
  // data cannot be written.
  if (std::fclose(file.release()) != 0) {
    ThrowErrno("cannot write " + fileName);
  }
}

void WriteCFile(std::FILE* file, const char* bytes, std::size_t size, const std::string& fileName) {
  if (std::fwrite(bytes, 1, size, file) != size) {
    ThrowErrno("cannot write " + fileName);
  }
}

}  // namespace lentix
