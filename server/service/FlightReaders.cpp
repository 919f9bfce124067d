/*
 * Keeps, under one mutex, pointers to the `left` callbacks of the readers sharing one fetch; once
 * every registered reader reports gone, abandoned_ latches and Join is refused from then on.
 */
#include "server/service/FlightReaders.h"

#include <algorithm>

namespace lentix::server {

bool HasLeft(const std::function<bool()>& left) { return left && left(); }

bool FlightReaders::Join(const std::function<bool()>& left) {
  std::lock_guard lock(mutex_);
  if (abandoned_) {
    return false;
  }
  readers_.push_back(&left);
  return true;
}

void FlightReaders::Quit(const std::function<bool()>& left) {
  std::lock_guard lock(mutex_);
  // Matches by address, so Quit needs the very object that was given to Join.
  std::erase(readers_, &left);
}

bool FlightReaders::EveryReaderLeft() {
  std::lock_guard lock(mutex_);
  abandoned_ =
      abandoned_ || std::ranges::all_of(readers_, [](const auto* left) { return HasLeft(*left); });
  return abandoned_;
}

}  // namespace lentix::server
