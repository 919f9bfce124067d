#pragma once
#include <atomic>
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

  // Called on the worker thread with a reply's URL once its turn is over, whatever came of it.
  using TurnTaken = std::function<void(const std::string& url)>;

  // `turn_taken` may be empty.
  Recompressor(Done done, TurnTaken turn_taken, size_t max_waiting);
  // Gives up the work under way within a fraction of a second and drops the rest.
  ~Recompressor();
  Recompressor(const Recompressor&) = delete;
  Recompressor& operator=(const Recompressor&) = delete;

  // False when `max_waiting` replies already wait.
  bool Enqueue(const std::string& url, const std::shared_ptr<const Reply>& reply);

 private:
  struct Job {
    std::string url;
    std::weak_ptr<const Reply> reply;
  };
  void Run();
  void Recompress(const Job& job);

  Done done_;
  TurnTaken turn_taken_;
  size_t max_waiting_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> waiting_;
  std::atomic<bool> stop_ = false;
  std::thread worker_;  // last: starts once everything above exists
};

}  // namespace lentix::server
