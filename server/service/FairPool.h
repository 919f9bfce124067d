#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/service/FeedCache.h"

namespace lentix::server {

struct FairPoolLimits {
  unsigned threads = 32;
  unsigned running_per_client = 8;  // threads one client may hold at once: a quarter
  unsigned queued_per_client = 32;  // its jobs waiting for a thread, past those it may run
  // A job still waiting this long is dropped: its client is better off asking again.
  std::chrono::milliseconds queue_wait = std::chrono::seconds(5);
};

// A fixed set of threads shared fairly: jobs wait in one queue per client, clients take turns,
// and no client holds more than its share of the threads or of the queue. Thread-safe.
class FairPool {
 public:
  struct Job {
    // Given `left`, for work that can stop once nobody waits for it.
    std::function<void(const std::function<bool()>& left)> run;
    // Called instead of run, with the reason, when the job is not run: it waited too long, its
    // client left (`left` says so), or the pool stopped.
    std::function<void(const std::string& reason)> drop;
    // Polled before the job runs: true when nobody waits for its result any more.
    std::function<bool()> left;
  };

  FairPool(FairPoolLimits limits, std::function<Clock::time_point()> clock);
  // Stops: drops the queued jobs and waits for the running ones.
  ~FairPool();
  FairPool(const FairPool&) = delete;
  FairPool& operator=(const FairPool&) = delete;

  // Queues the job for `client`; false (the job untouched) when the client's queue is full or
  // the pool is stopping.
  bool Submit(const std::string& client, Job job);
  // Drops every queued job and waits for the running ones; Submit refuses from then on.
  void Stop();

 private:
  struct Waiting {
    Job job;
    Clock::time_point deadline;
  };
  struct ClientQueue {
    std::deque<Waiting> waiting;
    unsigned running = 0;
    bool in_turn = false;  // in turns_
  };
  void Work();
  void DropExpired();
  // With the lock held: puts the client in line for a thread when it may take one.
  void MaybeTakeTurn(const std::string& client, ClientQueue& queue);
  static void Drop(Waiting& waiting, const std::string& reason);

  const FairPoolLimits limits_;
  const std::function<Clock::time_point()> clock_;
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable changed_;  // for the timekeeper: a job queued or the pool stopping
  bool stopping_ = false;
  std::map<std::string, ClientQueue> clients_;
  std::deque<std::string> turns_;  // clients with a job they may start, in turn order
  std::vector<std::thread> threads_;
  std::thread timekeeper_;
};

}  // namespace lentix::server
