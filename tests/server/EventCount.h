#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

namespace lentix::test {

// Counts what the server reports through a seam from its own threads, and lets the test wait until
// so many reports have come: a handshake, never a guess at how long the server takes.
class EventCount {
 public:
  // For a seam that names the client: counts each call. The count must outlive the server.
  std::function<void(const std::string& client)> Hook() {
    return [this](const std::string&) {
      {
        std::lock_guard lock(mutex_);
        ++count_;
      }
      changed_.notify_all();
    };
  }
  // Waits until `count` reports have come, `limit` at most; false when they have not.
  bool WaitFor(int count, std::chrono::milliseconds limit = std::chrono::minutes(1)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return count_ >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int count_ = 0;
};

}  // namespace lentix::test
