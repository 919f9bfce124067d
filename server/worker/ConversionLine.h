#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>

namespace lentix::server {

// The places of the conversions under way, given in turn: each client's conversions wait in its
// own line, and clients take turns in the order they came. A client at its share waits without
// holding up the others, and takes its next turn behind those who waited meanwhile, so many
// clients' feeds cannot keep another's waiting longer than one turn each. Thread-safe.
class ConversionLine {
 public:
  // `places` for any conversion and one more for small feeds; `per_client` places one client may
  // hold at once (at least one).
  ConversionLine(unsigned places, unsigned per_client);
  ConversionLine(const ConversionLine&) = delete;
  ConversionLine& operator=(const ConversionLine&) = delete;

  // Waits until a place is `client`'s, its turn come; false (holding nothing) when none was by
  // `deadline`. A `small` feed may also take the spare place. `on_wait`, when set, is called
  // once the conversion waits in line, unless a place was free at once.
  bool Enter(const std::string& client, bool small, std::chrono::steady_clock::time_point deadline,
             const std::function<void(const std::string& client)>& on_wait = {});
  // Gives back a place `client` took.
  void Leave(const std::string& client);

 private:
  struct Waiter {
    bool small = false;
    bool placed = false;
  };
  struct Client {
    std::deque<Waiter*> waiting;  // in the order they came
    unsigned running = 0;
    bool in_turn = false;  // in turns_
  };
  // These with the lock held. Puts the client in line for a place when it may take one.
  void MaybeTakeTurn(const std::string& name, Client& client);
  // Gives the free places to the waiters whose turn it is; true when it gave any.
  bool Place();
  // Takes out a waiter that gave up.
  void Withdraw(const std::string& name, const Waiter& waiter);

  const unsigned places_;
  const unsigned per_client_;
  std::mutex mutex_;
  std::condition_variable placed_;
  unsigned busy_ = 0;
  std::map<std::string, Client> clients_;  // clients converting or waiting
  std::list<std::string> turns_;           // clients with a waiter they may start, in turn order
};

}  // namespace lentix::server
