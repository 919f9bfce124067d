/*
 * Grants parts of a fixed byte budget, capped overall and per client, through a FIFO of Waiter
 * entries that live on the callers' stacks, all under one mutex. Take queues its waiter and calls
 * Serve, which hands out room in arrival order and sets each granted waiter's flag. Give returns
 * bytes and calls Serve again; served_ then wakes the waiters to check their flags. BudgetShare
 * wraps Take and Give around a running total that it gives back on destruction.
 */
#include "server/service/MemoryBudget.h"

namespace lentix::server {

size_t MemoryBudget::ClientUse(const std::string& client) const {
  const auto held = by_client_.find(client);
  return held == by_client_.end() ? 0 : held->second;
}

bool MemoryBudget::Serve() {
  bool served = false;
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    Waiter& waiter = **it;
    // ClientUse never exceeds per_client_, since Serve grants only within it, so this subtraction
    // cannot wrap.
    if (waiter.bytes > per_client_ - ClientUse(waiter.client)) {
      ++it;  // its client is at its share: the next goes first
      continue;
    }
    if (waiter.bytes > bytes_ - in_use_) {
      break;  // none behind it goes first, or a large part could wait for ever
    }
    in_use_ += waiter.bytes;
    by_client_[waiter.client] += waiter.bytes;
    waiter.served = true;
    // A served waiter leaves the list here, before its Take returns, so no pointer to a dead stack
    // Waiter remains.
    it = waiting_.erase(it);
    served = true;
  }
  return served;
}

bool MemoryBudget::Take(size_t bytes, std::chrono::milliseconds wait, const std::string& client) {
  if (bytes > per_client_) {
    return false;
  }
  Waiter waiter{bytes, client};
  std::unique_lock lock(mutex_);
  waiting_.push_back(&waiter);
  if (Serve()) {
    served_.notify_all();
  }
  if (waiter.served) {
    return true;
  }
  if (on_wait_) {
    // Called unlocked so that the callback may take or give bytes itself; the predicate below
    // still sees a waiter served in the meantime.
    lock.unlock();
    on_wait_(client);
    lock.lock();
  }
  if (served_.wait_for(lock, wait, [&] { return waiter.served; })) {
    return true;
  }
  // An unserved waiter must leave the list itself before its stack entry goes out of scope.
  waiting_.remove(&waiter);
  // Those it held up may fit now.
  if (Serve()) {
    served_.notify_all();
  }
  return false;
}

void MemoryBudget::Give(size_t bytes, const std::string& client) {
  if (bytes == 0) {
    return;
  }
  {
    std::lock_guard lock(mutex_);
    in_use_ -= bytes;
    auto held = by_client_.find(client);
    held->second -= bytes;
    if (held->second == 0) {
      by_client_.erase(held);
    }
    if (!Serve()) {
      return;
    }
  }
  served_.notify_all();
}

bool BudgetShare::GrowTo(size_t bytes, std::chrono::milliseconds wait) {
  if (bytes <= held_) {
    return true;
  }
  // Takes only the difference: with 100 held, GrowTo(150) takes 50; on failure held_ stays 100.
  if (!budget_.Take(bytes - held_, wait, client_)) {
    return false;
  }
  held_ = bytes;
  return true;
}

void BudgetShare::ShrinkTo(size_t bytes) {
  if (bytes >= held_) {
    return;
  }
  budget_.Give(held_ - bytes, client_);
  held_ = bytes;
}

}  // namespace lentix::server
