#pragma once
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace lentix::server {

// Bounds one conversion: the readers ask it as they go and stop with its error, so that no
// document costs more than a deadline's worth of time or nests deeper than any feed does.
class ConversionGuard {
 public:
  static constexpr size_t kMaxDepth = 512;
  // Reading the clock costs more than a step of the reading: look at it every this many calls.
  static constexpr size_t kClockCheckEvery = 1024;

  ConversionGuard() = default;
  explicit ConversionGuard(std::chrono::steady_clock::time_point deadline) : deadline_(deadline) {}

  // Why the reading must stop at this nesting depth, if it must. Reads the clock now and then.
  // Once it said stop, it keeps saying so.
  std::optional<std::string> Stop(size_t depth) {
    if (!reason_ && depth > kMaxDepth) {
      reason_ = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
    }
    if (!reason_ && ++calls_ % kClockCheckEvery == 0 &&
        std::chrono::steady_clock::now() >= deadline_) {
      reason_ = "the conversion took too long";
    }
    return reason_;
  }

 private:
  std::optional<std::string> reason_;
  std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
  size_t calls_ = 0;
};

}  // namespace lentix::server
