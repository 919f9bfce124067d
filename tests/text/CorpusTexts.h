#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace lentix::test {

// The text of every title and description element of the feed files in folder, as UTF-8, in file
// order. A file in an encoding expat does not know is read as ISO-8859-1; a file that is not
// well-formed gives the texts before its fault.
std::vector<std::string> CorpusTexts(const std::filesystem::path& folder);

}  // namespace lentix::test
