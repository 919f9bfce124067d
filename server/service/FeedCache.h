#pragma once
#include <chrono>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace lentix::server {

using Clock = std::chrono::steady_clock;

// A finished reply: the gzip document and what the pages report about it. Shared, never changed.
struct Reply {
  std::string gzip;
  uint64_t original_size = 0;
  std::string channel_title;
  size_t item_count = 0;
  std::string body_etag;  // of gzip
  std::chrono::system_clock::time_point built;
};

// The reply itself, or a copy that holds no more memory than its bytes need: a compressor's
// output buffer is sized for the worst case.
std::shared_ptr<const Reply> AtItsSize(std::shared_ptr<const Reply> reply);

struct CacheEntry {
  std::shared_ptr<const Reply> reply;
  std::string etag;
  std::string last_modified;
  Clock::time_point validated;  // last time the publisher confirmed it
  bool recompression_queued = false;
};

// Replies by feed URL, bounded in bytes, least recently used first out. Not thread-safe.
class FeedCache {
 public:
  explicit FeedCache(size_t max_bytes) : max_bytes_(max_bytes) {}

  // The entry, valid until the cache is next changed; null when there is none.
  const CacheEntry* Find(const std::string& url);
  // An entry larger than the whole cache is not kept.
  void Store(const std::string& url, CacheEntry entry);
  // The entry confirmed, valid until the cache is next changed; null when there is none.
  const CacheEntry* MarkValidated(const std::string& url, Clock::time_point when);
  void MarkRecompressionQueued(const std::string& url);
  // Puts `smaller` in the place of `old`, unless the entry holds another reply by now.
  void ReplaceReply(const std::string& url, const Reply* old, std::shared_ptr<const Reply> smaller);
  size_t Bytes() const { return bytes_; }

 private:
  struct Slot {
    CacheEntry entry;
    size_t bytes;
    std::list<std::string>::iterator recency;
  };
  static size_t SizeOf(const std::string& url, const CacheEntry& entry);
  void Erase(const std::string& url);

  size_t max_bytes_;
  size_t bytes_ = 0;
  std::list<std::string> recency_;  // most recent first
  std::unordered_map<std::string, Slot> slots_;
};

}  // namespace lentix::server
