#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/service/ServerStats.h"

namespace lentix::server {

// The feeds the statistics list and the manager page showing them, each built once per change of
// those feeds and then shared, unchanged, by every connection that asks. Thread-safe.
class ManagerPageCache {
 public:
  // `repeat_bytes`: the limit the page states for repeat downloads.
  explicit ManagerPageCache(size_t repeat_bytes) : repeat_bytes_(repeat_bytes) {}

  // The page for the feeds `stats` lists now.
  std::shared_ptr<const std::string> Page(const ServerStats& stats);
  // The feeds `stats` lists now.
  std::shared_ptr<const std::vector<FeedRecord>> Feeds(const ServerStats& stats);

 private:
  // Takes the feeds again when they changed; with mutex_ held.
  void Update(const ServerStats& stats);

  const size_t repeat_bytes_;
  std::mutex mutex_;
  uint64_t version_ = 0;
  std::shared_ptr<const std::vector<FeedRecord>> feeds_;
  std::shared_ptr<const std::string> page_;  // null until asked for at this version
};

}  // namespace lentix::server
