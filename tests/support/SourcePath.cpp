/*
 * Locates test inputs: the source folder comes from LENTIX_SOURCE_DIR or else the working folder,
 * and the feed corpus sits beside it.
 */
#include "support/SourcePath.h"

#include <cstdlib>

namespace lentix::test {

std::filesystem::path SourceDir() {
  const char* dir = std::getenv("LENTIX_SOURCE_DIR");
  return dir != nullptr ? std::filesystem::path(dir) : std::filesystem::current_path();
}

std::filesystem::path CorpusDir() {
  std::filesystem::path corpus = SourceDir() / ".." / "shared" / "corpus";
  // An empty path means no corpus, so callers test empty() and skip.
  return std::filesystem::exists(corpus) ? corpus : std::filesystem::path();
}

}  // namespace lentix::test
