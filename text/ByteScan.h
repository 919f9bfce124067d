#pragma once
#include <cstddef>
#include <string_view>

namespace lentix {

// Fast searches over bytes for the scanner (SSE2 where the machine has it).

// The first of '"', '\'', '<' and '>' in [p, end), or end.
const char* FindTagSignificant(const char* p, const char* end);

// The first '<' in [p, end), or end.
const char* FindLessThan(const char* p, const char* end);

struct AngleCounts {
  std::size_t less = 0;
  std::size_t greater = 0;
};
AngleCounts CountAngles(std::string_view text);

}  // namespace lentix
