#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>

namespace lentix::server {

// Memory that all fetches and conversions share: each takes its part before it grows and gives
// it back when done, so that concurrent work cannot add up past the budget, and the work of one
// client past its share (so that others keep room). Work that waits is served in the order it
// came: a later part never goes before an earlier one it would leave no room for, except when
// the earlier one's client is at its share. Thread-safe.
class MemoryBudget {
 public:
  // per_client 0: each client may take all of it. `on_wait`, when set, is called with the
  // client each time a part is not free at once and waits; a seam for the tests.
  explicit MemoryBudget(size_t bytes, size_t per_client = 0,
                        std::function<void(const std::string& client)> on_wait = {})
      : bytes_(bytes),
        per_client_(per_client == 0 ? bytes : per_client),
        on_wait_(std::move(on_wait)) {}

  // Takes `bytes` for `client` when free and every earlier waiter that can be served has been,
  // waiting at most `wait` for other work to give some back. False at once when `bytes` exceeds
  // a client's share.
  bool Take(size_t bytes, std::chrono::milliseconds wait, const std::string& client = {});
  void Give(size_t bytes, const std::string& client = {});
  size_t Bytes() const { return bytes_; }

 private:
  struct Waiter {
    size_t bytes;
    const std::string& client;
    bool served = false;
  };
  // With the lock held: serves the waiters in order, as far as there is room; true when it
  // served any.
  bool Serve();
  size_t ClientUse(const std::string& client) const;

  const size_t bytes_;
  const size_t per_client_;
  const std::function<void(const std::string& client)> on_wait_;
  std::mutex mutex_;
  std::condition_variable served_;
  size_t in_use_ = 0;
  std::map<std::string, size_t> by_client_;  // clients holding some
  std::list<Waiter*> waiting_;               // in the order they came
};

// The part of the budget one piece of work holds; given back when it ends.
class BudgetShare {
 public:
  explicit BudgetShare(MemoryBudget& budget, std::string client = {})
      : budget_(budget), client_(std::move(client)) {}
  ~BudgetShare() { budget_.Give(held_, client_); }
  BudgetShare(const BudgetShare&) = delete;
  BudgetShare& operator=(const BudgetShare&) = delete;

  // Holds at least `bytes` from now on; false (holding what it held) when the budget has not
  // that much free within `wait`.
  bool GrowTo(size_t bytes, std::chrono::milliseconds wait);
  // Gives back all but `bytes`.
  void ShrinkTo(size_t bytes);

 private:
  MemoryBudget& budget_;
  const std::string client_;
  size_t held_ = 0;
};

}  // namespace lentix::server
