#pragma once
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/service/FeedCache.h"

namespace lentix::server {

struct FeedRecord {
  std::string url;
  std::string title;
  uint64_t original_size = 0;
  uint64_t compressed_size = 0;
  uint64_t replies = 0;
};

struct Totals {
  uint64_t requests = 0;        // feed requests, failed ones included
  uint64_t replies = 0;         // feed documents sent
  uint64_t bytes_sent = 0;      // their gzip bytes
  uint64_t bytes_original = 0;  // what the publishers' documents would have cost
};

// Totals since start and the feeds served, most recently served first. Thread-safe.
class ServerStats {
 public:
  static constexpr size_t kMaxFeeds = 1000;

  void CountRequest();
  void CountReply(const std::string& url, const Reply& reply);
  Totals GetTotals() const;
  std::vector<FeedRecord> Feeds() const;

 private:
  mutable std::mutex mutex_;
  Totals totals_;
  std::list<FeedRecord> feeds_;
  std::unordered_map<std::string, std::list<FeedRecord>::iterator> by_url_;
};

}  // namespace lentix::server
