#include "server/service/MemoryBudget.h"

namespace lentix::server {

bool MemoryBudget::Take(size_t bytes, std::chrono::milliseconds wait, const std::string& client) {
  std::unique_lock lock(mutex_);
  const auto fits = [&] {
    const auto held = by_client_.find(client);
    const size_t client_use = held == by_client_.end() ? 0 : held->second;
    return bytes <= bytes_ - in_use_ && bytes <= per_client_ - client_use;
  };
  if (!given_.wait_for(lock, wait, fits)) {
    return false;
  }
  in_use_ += bytes;
  by_client_[client] += bytes;
  return true;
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
  }
  given_.notify_all();
}

bool BudgetShare::GrowTo(size_t bytes, std::chrono::milliseconds wait) {
  if (bytes <= held_) {
    return true;
  }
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
