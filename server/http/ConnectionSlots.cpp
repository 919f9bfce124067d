/*
 * Tracks open connections in two maps kept in step under mutex_: open_ holds each connection's
 * entry by id, and held_ counts entries per address. Open, Close and ShutDown change both maps
 * together, so every entry's address has a count of at least one. The watchdog thread sleeps on
 * wake_ until next_check_, scans every entry, shuts down those past due and sets next_check_ to
 * the earliest deadline left. A connection shut down here leaves both maps at once, so its later
 * Close finds nothing.
 */
#include "server/http/ConnectionSlots.h"

#include <sys/socket.h>

#include <algorithm>

namespace lentix::server {

// watchdog_ starts running Watch here, so it must be built after every member it reads; it is
// declared last for that reason.
ConnectionSlots::ConnectionSlots(Limits limits) : limits_(limits), watchdog_([this] { Watch(); }) {}

ConnectionSlots::~ConnectionSlots() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  wake_.notify_all();
  // ending_ was set under the lock before the notify, so the watchdog sees it on waking and leaves
  // its loop; join waits for that.
  watchdog_.join();
}

ConnectionSlots::Id ConnectionSlots::Open(const std::string& address, int fd) {
  std::lock_guard lock(mutex_);
  // MakeRoom is asked only when every slot is taken, and a refusal returns 0 with no maps changed.
  if (open_.size() >= limits_.slots && !MakeRoom(address)) {
    return 0;
  }
  // Ids start at 1 and only grow, so 0 never names a slot and a lower id means an older
  // connection.
  const Id id = next_id_++;
  Entry& entry = open_[id];
  entry.address = address;
  entry.fd = fd;
  entry.request_start = Clock::now();
  SetDue(entry, limits_.head);
  ++held_[address];
  return id;
}

void ConnectionSlots::Close(Id id) {
  std::lock_guard lock(mutex_);
  const auto found = open_.find(id);
  if (found == open_.end()) {
    return;  // shut down to make room: its slot went then
  }
  const auto address = held_.find(found->second.address);
  // The count exists because Open raised it for this entry; at zero the address is dropped so
  // held_ lists only addresses that hold connections.
  if (--address->second == 0) {
    held_.erase(address);
  }
  open_.erase(found);
}

void ConnectionSlots::BodyFollows(Id id) {
  std::lock_guard lock(mutex_);
  if (const auto found = open_.find(id); found != open_.end()) {
    SetDue(found->second, limits_.body);
  }
}

void ConnectionSlots::RequestRead(Id id) {
  std::lock_guard lock(mutex_);
  if (const auto found = open_.find(id); found != open_.end()) {
    found->second.due.reset();
    found->second.reading = false;
  }
}

void ConnectionSlots::Answered(Id id) {
  std::lock_guard lock(mutex_);
  if (const auto found = open_.find(id); found != open_.end()) {
    found->second.request_start = Clock::now();
    found->second.reading = true;
    SetDue(found->second, limits_.head);
  }
}

void ConnectionSlots::SetDue(Entry& entry, std::chrono::milliseconds limit) {
  if (limit.count() == 0) {
    entry.due.reset();
    return;
  }
  // The deadline counts from the request's start, not from this call, so a body deadline of 30 s
  // set 10 s after the head began leaves 20 s.
  entry.due = entry.request_start + limit;
  // Deadlines run from now on, so only the first after none makes the watchdog wake sooner.
  if (!next_check_ || *entry.due < *next_check_) {
    next_check_ = entry.due;
    wake_.notify_one();
  }
}

bool ConnectionSlots::MakeRoom(const std::string& address) {
  const auto greediest = std::max_element(
      held_.begin(), held_.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  const auto own = held_.find(address);
  const unsigned holds = own == held_.end() ? 0 : own->second;
  // Example: the greediest address holds 5 and the new one holds 3, so 3+1 < 5 and room is made;
  // with 4 held, 5 >= 5 and the new connection is refused. With held_ empty there is nobody to
  // shut down.
  if (greediest == held_.end() || holds + 1 >= greediest->second) {
    return false;
  }
  // Its oldest connection still sending a request; one being answered only when it has none.
  auto victim = open_.end();
  for (auto it = open_.begin(); it != open_.end(); ++it) {
    const Entry& entry = it->second;
    if (entry.address == greediest->first &&
        (victim == open_.end() || (entry.reading && !victim->second.reading) ||
         (entry.reading == victim->second.reading && it->first < victim->first))) {
      victim = it;
    }
  }
  // victim is always found, because the greediest address has a count of at least one and so has
  // an entry in open_.
  ShutDown(victim);
  return true;
}

void ConnectionSlots::ShutDown(std::unordered_map<Id, Entry>::iterator entry) {
  // The socket stays open until Close, which the library calls before closing it.
  shutdown(entry->second.fd, SHUT_RDWR);
  const auto address = held_.find(entry->second.address);
  if (--address->second == 0) {
    held_.erase(address);
  }
  open_.erase(entry);
}

void ConnectionSlots::Watch() {
  std::unique_lock lock(mutex_);
  while (!ending_) {
    if (next_check_) {
      // The wait also ends on notify_one from SetDue or on a spurious wakeup; either way a full
      // scan follows.
      wake_.wait_until(lock, *next_check_);
    } else {
      wake_.wait(lock);
    }
    const Clock::time_point now = Clock::now();
    // Cleared and rebuilt from the survivors, so a deadline cleared by RequestRead or Close no
    // longer wakes the thread.
    next_check_.reset();
    for (auto it = open_.begin(); it != open_.end();) {
      // Taken before ShutDown erases it; erasing from an unordered_map invalidates only the erased
      // iterator.
      const auto next = std::next(it);
      if (it->second.due && *it->second.due <= now) {
        ShutDown(it);
      } else if (it->second.due && (!next_check_ || *it->second.due < *next_check_)) {
        next_check_ = it->second.due;
      }
      it = next;
    }
  }
}

}  // namespace lentix::server
