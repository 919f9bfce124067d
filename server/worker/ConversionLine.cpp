/*
 * Each client holds a deque of pointers to waiters living on their Enter calls' stacks, and turns_
 * lists the clients whose front waiter may start. Place walks turns_ in order, handing out places
 * while busy_ allows. Enter queues and then sleeps on placed_ until placed or past the deadline,
 * and Leave frees a place and places again, all under mutex_.
 */
#include "server/worker/ConversionLine.h"

#include <algorithm>

namespace lentix::server {

ConversionLine::ConversionLine(unsigned places, unsigned per_client)
    : places_(places), per_client_(std::max(1u, per_client)) {}

void ConversionLine::MaybeTakeTurn(const std::string& name, Client& client) {
  if (!client.in_turn && !client.waiting.empty() && client.running < per_client_) {
    client.in_turn = true;
    turns_.push_back(name);
  }
}

bool ConversionLine::Place() {
  bool placed = false;
  // busy_ may reach places_ + 1, the extra being the spare place that only small feeds take.
  for (auto turn = turns_.begin(); turn != turns_.end() && busy_ < places_ + 1;) {
    Client& client = clients_.at(*turn);
    Waiter& first = *client.waiting.front();
    // With places_ = 4 and busy_ = 4, a large feed's client is passed over, but a small one behind
    // it gets the fifth place.
    if (busy_ >= places_ + (first.small ? 1 : 0)) {
      ++turn;  // it waits for a place of any feed; a small feed behind may take the spare one
      continue;
    }
    first.placed = true;
    client.waiting.pop_front();
    ++client.running;
    ++busy_;
    client.in_turn = false;
    const std::string name = *turn;
    turn = turns_.erase(turn);
    MaybeTakeTurn(name, client);  // its next conversion goes to the back of the line
    placed = true;
  }
  return placed;
}

void ConversionLine::Withdraw(const std::string& name, const Waiter& waiter) {
  Client& client = clients_.at(name);
  std::erase(client.waiting, &waiter);
  if (client.waiting.empty() && client.in_turn) {
    client.in_turn = false;
    turns_.remove(name);
  }
  if (client.waiting.empty() && client.running == 0) {
    clients_.erase(name);
  }
}

bool ConversionLine::Enter(const std::string& client, bool small,
                           std::chrono::steady_clock::time_point deadline,
                           const std::function<void(const std::string& client)>& on_wait) {
  // The waiter lives on this stack, so it must be out of `waiting` before return: Place pops it
  // when placing, Withdraw when giving up.
  Waiter waiter{.small = small};
  std::unique_lock lock(mutex_);
  Client& entry = clients_[client];
  entry.waiting.push_back(&waiter);
  MaybeTakeTurn(client, entry);
  if (Place()) {
    placed_.notify_all();
  }
  if (waiter.placed) {
    return true;
  }
  // on_wait runs unlocked, so it cannot hold up the line; a place given meanwhile is still seen by
  // the wait predicate.
  if (on_wait) {
    lock.unlock();
    on_wait(client);
    lock.lock();
  }
  if (placed_.wait_until(lock, deadline, [&] { return waiter.placed; })) {
    return true;
  }
  Withdraw(client, waiter);
  // Its client's next conversion, a small one, may take the spare place it could not.
  if (Place()) {
    placed_.notify_all();
  }
  return false;
}

void ConversionLine::Leave(const std::string& client) {
  {
    std::lock_guard lock(mutex_);
    --busy_;
    Client& entry = clients_.at(client);
    --entry.running;
    MaybeTakeTurn(client, entry);
    if (entry.waiting.empty() && entry.running == 0) {
      clients_.erase(client);
    }
    Place();
  }
  placed_.notify_all();
}

}  // namespace lentix::server
