#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace lentix::server {

// Memory that all fetches and conversions share: each takes its part before it grows and gives
// it back when done, so that concurrent work cannot add up past the budget. Thread-safe.
class MemoryBudget {
 public:
  explicit MemoryBudget(size_t bytes) : bytes_(bytes) {}

  // Takes `bytes` when free, waiting at most `wait` for other work to give some back.
  bool Take(size_t bytes, std::chrono::milliseconds wait);
  void Give(size_t bytes);
  size_t Bytes() const { return bytes_; }

 private:
  const size_t bytes_;
  std::mutex mutex_;
  std::condition_variable given_;
  size_t in_use_ = 0;
};

// The part of the budget one piece of work holds; given back when it ends.
class BudgetShare {
 public:
  explicit BudgetShare(MemoryBudget& budget) : budget_(budget) {}
  ~BudgetShare() { budget_.Give(held_); }
  BudgetShare(const BudgetShare&) = delete;
  BudgetShare& operator=(const BudgetShare&) = delete;

  // Holds at least `bytes` from now on; false (holding what it held) when the budget has not
  // that much free within `wait`.
  bool GrowTo(size_t bytes, std::chrono::milliseconds wait);
  // Gives back all but `bytes`.
  void ShrinkTo(size_t bytes);

 private:
  MemoryBudget& budget_;
  size_t held_ = 0;
};

}  // namespace lentix::server
