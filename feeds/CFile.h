#pragma once
#include <cstdio>
#include <memory>
#include <string>

namespace lentix {

// A C stream closed when it goes out of scope (error paths included).
struct CFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using CFile = std::unique_ptr<std::FILE, CFileCloser>;

// Opens the file or throws std::system_error naming it and the cause.
CFile OpenCFile(const std::string& fileName, const char* mode);
// Closes the stream, throwing std::system_error when buffered data could not be written.
void CloseCFile(CFile file, const std::string& fileName);
// Writes all bytes or throws std::system_error.
void WriteCFile(std::FILE* file, const char* bytes, std::size_t size, const std::string& fileName);

}  // namespace lentix
