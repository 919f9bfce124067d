#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "server/worker/ConversionLine.h"

namespace lentix::server {

struct WorkerOptions {
  // The worker program; empty: lentix-convert beside the running program.
  std::string program;
  unsigned count = 0;  // workers for any feed (one more is kept for small ones); 0: one per core
  // Address space of one worker: its program, libraries and everything one conversion holds.
  size_t address_space = size_t{192} << 20;
  // What one conversion may use is scaled to its feed (ConversionBytes): a worker needs 41 MiB for
  // its program and libraries, keeps 9 MiB between feeds (the compressor), and a corpus feed took
  // at most 12 more bytes per byte of feed at its peak.
  size_t job_base = size_t{64} << 20;
  size_t bytes_per_body_byte = 16;
  // Conversions one client may run at once; 0: half the workers, at least one.
  unsigned per_client = 0;
  // Feeds up to this size may also use one more worker, kept for them: a small feed does not
  // wait for the big ones under way, nor for many addresses' medium ones (a 0.9 MB feed takes
  // seconds on a busy machine). Nineteen in twenty corpus feeds are this small.
  size_t small_feed = size_t{256} << 10;
  // CPU one conversion may take; 0: its timeout, rounded up to seconds.
  uint32_t cpu_seconds = 0;
  // Called with the worker's process id once it holds a feed; a seam for the tests.
  std::function<void(pid_t)> on_feed_sent;
  // Called with the client once its conversion waits in line for a place; a seam for the tests.
  std::function<void(const std::string& client)> on_queued;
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

// The address space a conversion of a feed of `body` bytes may use in its worker: the job base
// plus so much per byte, at most the worker's own limit. The kernel holds the worker to it.
size_t ConversionBytes(const WorkerOptions& options, size_t body);

// A fixed number of conversion worker processes, started as needed, each converting one feed at
// a time, plus one for small feeds. A worker that overruns its deadline or its feed's address
// space is killed; one that dies is reaped; one that keeps much memory after a feed is ended;
// either way its place goes to a new worker when one is next needed. Thread-safe.
class WorkerPool {
 public:
  explicit WorkerPool(WorkerOptions options);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // What a conversion holds while it runs, taken once it has a place and before its worker: given
  // what is left of the wait, false when it could not be had in that time.
  using Charge = std::function<bool(std::chrono::milliseconds left)>;

  // Converts the publisher's document in a worker: waits at most `wait` for a place (in turn,
  // `client` under its share) and for `charge`, then gives the conversion `timeout` of CPU,
  // WallLimit(timeout) of wall time and ConversionBytes of address space.
  PooledConversion Convert(std::string_view body, std::string_view content_type, bool slim,
                           std::chrono::milliseconds wait, std::chrono::milliseconds timeout,
                           const std::string& client = {}, const Charge& charge = {});
  // When a conversion given `timeout` is killed at the latest. The CPU limit bounds the work; on
  // a busy machine a worker also waits for a CPU, and that wait is not its fault.
  static std::chrono::milliseconds WallLimit(std::chrono::milliseconds timeout) {
    return 3 * timeout;
  }

 private:
  struct Worker {
    pid_t pid = -1;
    int socket = -1;
    uint64_t cpu_hard = 0;       // its CPU hard limit in seconds, set when it started
    uint64_t cpu_at_answer = 0;  // its CPU time in clock ticks when it last answered
  };
  class Slot;
  // A started worker whose CPU hard limit allows a number of feeds of `cpu_seconds`. Throws
  // std::runtime_error naming the cause when none can be started.
  Worker Start(uint32_t cpu_seconds) const;
  // Makes `worker` ready for a feed of `body` bytes given `cpu_seconds` of CPU: one that is not
  // idle or has spent its CPU is retired, a new one started when needed, and its limits set for
  // this feed. Empty when it is ready, else why not.
  std::string Prepare(Worker& worker, size_t body, uint32_t cpu_seconds) const;
  // Whether a worker that has just answered may convert another feed; notes its CPU time.
  bool Keepable(Worker& worker) const;
  // Ends a worker for good (killing it first when `kill`) and tells why it ended.
  static std::string Retire(const Worker& worker, bool kill,
                            std::chrono::steady_clock::time_point deadline);
  // A worker that keeps no more than this after a feed converts the next one.
  size_t KeptMax() const;
  // Options with their defaults filled in.
  static WorkerOptions Completed(WorkerOptions options);
  // An idle worker, or none (pid -1) when a new one is to be started.
  Worker TakeIdle();

  WorkerOptions options_;
  ConversionLine line_;
  std::mutex mutex_;
  std::vector<Worker> idle_;
};

}  // namespace lentix::server
