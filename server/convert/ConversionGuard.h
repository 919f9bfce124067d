#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace lentix::server {

// Bounds one conversion: the readers ask it as they go and stop with its error, so that no
// document nests deeper than any feed does. (Time is bounded from outside: the server kills a
// conversion's worker past its deadline.)
class ConversionGuard {
 public:
  static constexpr size_t kMaxDepth = 512;

  // Why the reading must stop at this nesting depth, if it must. Once it said stop, it keeps
  // saying so.
  std::optional<std::string> Stop(size_t depth) {
    if (!reason_ && depth > kMaxDepth) {
      reason_ = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
    }
    return reason_;
  }

 private:
  std::optional<std::string> reason_;
};

}  // namespace lentix::server
