#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

namespace lentix::server {

// The connections open at once: a fixed number of slots shared fairly between addresses, and a
// deadline for each request's head and body, however slowly they trickle in. A head is due within
// `head` of the connection's start (of the answer before, on a kept-alive connection), a body
// within `body` of the same start; zero: no deadline. A watchdog thread shuts down the socket of
// a connection past its deadline, and the library then closes it as a client gone. Thread-safe.
class ConnectionSlots {
 public:
  struct Limits {
    unsigned slots = 512;
    std::chrono::milliseconds head{0};
    std::chrono::milliseconds body{0};
  };
  using Id = uint64_t;  // 0: no slot

  explicit ConnectionSlots(Limits limits);
  ~ConnectionSlots();
  ConnectionSlots(const ConnectionSlots&) = delete;
  ConnectionSlots& operator=(const ConnectionSlots&) = delete;

  // A slot for a new connection from `address` on socket `fd`, its head due from now. With every
  // slot taken, the oldest connection of the address holding most is shut down to make room when
  // `address` would still hold fewer than it; else the new connection is refused: 0, and the
  // caller closes it.
  Id Open(const std::string& address, int fd);
  // The connection is closing: its slot is free. Call before its socket is closed.
  void Close(Id id);
  // The head is in and a body follows: due by the body deadline.
  void BodyFollows(Id id);
  // The request is read in full: no deadline while it is answered.
  void RequestRead(Id id);
  // The answer is sent: the next request's head is due from now.
  void Answered(Id id);

 private:
  using Clock = std::chrono::steady_clock;
  struct Entry {
    std::string address;
    int fd = -1;
    Clock::time_point request_start;
    std::optional<Clock::time_point> due;
    bool reading = true;  // not being answered: a slow connection, the first to make room
  };

  // With mutex_ held: sets the entry's deadline `limit` after its request's start.
  void SetDue(Entry& entry, std::chrono::milliseconds limit);
  // With mutex_ held: shuts down the oldest connection of the address holding most, when
  // `address` holds fewer by two or more; false when there is none to shut down.
  bool MakeRoom(const std::string& address);
  void ShutDown(std::unordered_map<Id, Entry>::iterator entry);
  void Watch();

  const Limits limits_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::unordered_map<Id, Entry> open_;
  std::unordered_map<std::string, unsigned> held_;  // open connections by address
  Id next_id_ = 1;
  std::optional<Clock::time_point> next_check_;  // when the watchdog wakes; none: when told
  bool ending_ = false;
  std::thread watchdog_;  // last: it uses the members above
};

}  // namespace lentix::server
