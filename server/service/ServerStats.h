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
  uint64_t bytes_sent = 0;      // the bodies sent for them: gzip, zstd or nothing
  uint64_t bytes_original = 0;  // what the publishers' documents would have cost
};

// Totals since start and the feeds served, most recently served first, the oldest dropped past
// kMaxFeeds or kMaxBytes. Titles are kept to their first kMaxTitleBytes. Thread-safe.
class ServerStats {
 public:
  static constexpr size_t kMaxFeeds = 1000;
  static constexpr size_t kMaxBytes = 4 << 20;
  static constexpr size_t kMaxTitleBytes = 256;

  void CountRequest();
  // `reply` answered a request for `url` with `bytes_sent` bytes of body: its gzip, or less when
  // the reader held a copy to build on.
  void CountReply(const std::string& url, const Reply& reply, uint64_t bytes_sent);
  Totals GetTotals() const;
  std::vector<FeedRecord> Feeds() const;
  // Changes whenever what Feeds returns does, apart from the reply counts.
  uint64_t FeedsVersion() const;
  // What the records take, by the count kMaxBytes bounds.
  size_t Bytes() const;

 private:
  mutable std::mutex mutex_;
  static size_t SizeOf(const FeedRecord& record);

  Totals totals_;
  size_t bytes_ = 0;
  uint64_t feeds_version_ = 0;
  std::list<FeedRecord> feeds_;
  std::unordered_map<std::string, std::list<FeedRecord>::iterator> by_url_;
};

}  // namespace lentix::server
