#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "server/service/ServerStats.h"

namespace lentix::server {

// The manager page, built once per change of the feeds the statistics list and then shared,
// unchanged, by every connection that asks for it. Thread-safe.
class ManagerPageCache {
 public:
  // The page for the feeds `stats` lists now.
  std::shared_ptr<const std::string> Page(const ServerStats& stats);

 private:
  std::mutex mutex_;
  uint64_t version_ = 0;
  std::shared_ptr<const std::string> page_;
};

}  // namespace lentix::server
