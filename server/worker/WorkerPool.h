#pragma once
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace lentix::server {

struct WorkerOptions {
  // The worker program; empty: lentix-convert beside the running program.
  std::string program;
  unsigned count = 0;  // workers at most; 0: one per core
  // Address space of one worker: its program, libraries and everything one conversion holds.
  size_t address_space = size_t{192} << 20;
  // CPU one conversion may take; 0: its timeout, rounded up to seconds.
  uint32_t cpu_seconds = 0;
  // Called with the worker's process id once it holds a feed; a seam for the tests.
  std::function<void(pid_t)> on_feed_sent;
};

enum class ConversionEnd {
  Converted,    // gzip, title and item_count are set
  NotAFeed,     // error says why
  Failed,       // the conversion threw; error says what
  Stopped,      // the worker was stopped or died; error says why ("it took too long", ...)
  Unavailable,  // no worker could be had in time; error says why
};

struct PooledConversion {
  ConversionEnd end = ConversionEnd::Unavailable;
  std::string gzip;
  std::string title;
  uint64_t item_count = 0;
  std::string error;
};

// A fixed number of conversion worker processes, started as needed, each converting one feed at
// a time. A worker that overruns its deadline is killed; one that dies is reaped; either way its
// place goes to a new worker when one is next needed. Thread-safe.
class WorkerPool {
 public:
  explicit WorkerPool(WorkerOptions options);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Converts the publisher's document in a worker: waits at most `wait` for a free one, then
  // gives the conversion `timeout` of CPU and WallLimit(timeout) of wall time.
  PooledConversion Convert(std::string_view body, std::string_view content_type, bool slim,
                           std::chrono::milliseconds wait, std::chrono::milliseconds timeout);
  // When a conversion given `timeout` is killed at the latest. The CPU limit bounds the work; on
  // a busy machine a worker also waits for a CPU, and that wait is not its fault.
  static std::chrono::milliseconds WallLimit(std::chrono::milliseconds timeout) {
    return 3 * timeout;
  }
  // The address space one worker may use.
  size_t WorkerBytes() const { return options_.address_space; }

 private:
  struct Worker {
    pid_t pid = -1;
    int socket = -1;
  };
  // A started worker. Throws std::runtime_error naming the cause when none can be started.
  Worker Start() const;
  // Ends a worker for good (killing it first when `kill`) and tells why it ended.
  static std::string Retire(const Worker& worker, bool kill,
                            std::chrono::steady_clock::time_point deadline);
  void GiveBack(const Worker& worker);
  void Forget();

  WorkerOptions options_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<Worker> idle_;
  unsigned live_ = 0;
};

}  // namespace lentix::server
