#pragma once
#include <filesystem>

namespace lentix::test {

// The project's source folder (tests/data/... lies below it).
std::filesystem::path SourceDir();
// The shared corpus of real feeds beside the project; empty when it is not there.
std::filesystem::path CorpusDir();

}  // namespace lentix::test
