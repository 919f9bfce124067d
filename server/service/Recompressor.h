#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "server/service/FeedCache.h"

namespace lentix::server {

// Compresses replies again with zopfli, one at a time on a thread of its own that runs only when
// the machine has nothing else to do, and hands over each one that came out smaller. Replies that
// nobody holds any more by the time their turn comes are passed over.
class Recompressor {
 public:
  // `smaller` is the same reply with a smaller body and its own tag; called on the worker thread.
  using Done = std::function<void(const std::string& url, const std::shared_ptr<const Reply>& old,
                                  std::shared_ptr<const Reply> smaller)>;

  Recompressor(Done done, size_t max_waiting);
  // Gives up the work under way within a fraction of a second and drops the rest.
  ~Recompressor();
  Recompressor(const Recompressor&) = delete;
  Recompressor& operator=(const Recompressor&) = delete;

  // False when `max_waiting` replies already wait.
  bool Enqueue(const std::string& url, const std::shared_ptr<const Reply>& reply);
  // Waits, at most `limit`, until no reply waits or is being compressed. False on the limit.
  bool WaitUntilIdle(std::chrono::milliseconds limit);

 private:
  struct Job {
    std::string url;
    std::weak_ptr<const Reply> reply;
  };
  void Run();
  void Recompress(const Job& job);

  Done done_;
  size_t max_waiting_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Job> waiting_;
  bool working_ = false;
  std::atomic<bool> stop_ = false;
  std::thread worker_;  // last: starts once everything above exists
};

}  // namespace lentix::server
