#pragma once
#include <atomic>
#include <functional>

#include "server/service/FeedCache.h"

namespace lentix::test {

// The service's clock, moved by the test alone: freshness without waiting.
class ManualClock {
 public:
  // For ServiceOptions::clock; the clock must outlive the server.
  std::function<server::Clock::time_point()> Function() {
    return [this] { return server::Clock::time_point(server::Clock::duration(ticks_.load())); };
  }
  void Advance(server::Clock::duration by) { ticks_ += by.count(); }

 private:
  // Starts well past the epoch, so that "a refresh interval ago" is still a valid time.
  std::atomic<server::Clock::rep> ticks_{
      server::Clock::duration(std::chrono::hours(24 * 365)).count()};
};

}  // namespace lentix::test
