#include "server/service/MemoryBudget.h"

namespace lentix::server {

bool MemoryBudget::Take(size_t bytes, std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  if (!given_.wait_for(lock, wait, [&] { return bytes <= bytes_ - in_use_; })) {
    return false;
  }
  in_use_ += bytes;
  return true;
}

void MemoryBudget::Give(size_t bytes) {
  if (bytes == 0) {
    return;
  }
  {
    std::lock_guard lock(mutex_);
    in_use_ -= bytes;
  }
  given_.notify_all();
}

bool BudgetShare::GrowTo(size_t bytes, std::chrono::milliseconds wait) {
  if (bytes <= held_) {
    return true;
  }
  if (!budget_.Take(bytes - held_, wait)) {
    return false;
  }
  held_ = bytes;
  return true;
}

void BudgetShare::ShrinkTo(size_t bytes) {
  if (bytes >= held_) {
    return;
  }
  budget_.Give(held_ - bytes);
  held_ = bytes;
}

}  // namespace lentix::server
