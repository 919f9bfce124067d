#pragma once
#include <string>
#include <vector>

namespace lentix::server {

// An article as a reading view shows it: its headline, then its text in blocks (paragraphs,
// headings, list items, quotes, preformatted text, table rows), each plain text.
struct Article {
  std::string headline;
  std::vector<std::string> blocks;
};

}  // namespace lentix::server
