/*
 * Counts requests and replies, and keeps the served feeds as a most-recent-first list with a URL
 * index, all under one mutex. CountReply inserts the feed's record at the front or moves it there,
 * recomputes its estimated size into bytes_, and evicts from the back until both caps hold.
 * feeds_version_ is bumped on any change visible through Feeds other than the reply count.
 */
#include "server/service/ServerStats.h"

#include "text/Utf8.h"

namespace lentix::server {

void ServerStats::CountRequest() {
  std::lock_guard lock(mutex_);
  ++totals_.requests;
}

size_t ServerStats::SizeOf(const FeedRecord& record) {
  constexpr size_t kBookkeeping = 160;  // the list and map nodes, the key's copy
  // The URL is counted twice, once in the record and once as the map key: a 40-byte URL with a
  // 20-byte title gives 80 + 20 + 160 = 260.
  return 2 * record.url.size() + record.title.size() + kBookkeeping;
}

void ServerStats::CountReply(const std::string& url, const Reply& reply, uint64_t bytes_sent) {
  std::lock_guard lock(mutex_);
  ++totals_.replies;
  totals_.bytes_sent += bytes_sent;
  totals_.bytes_original += reply.original_size;
  const std::string_view title = Utf8Prefix(reply.channel_title, kMaxTitleBytes);
  auto it = by_url_.find(url);
  if (it == by_url_.end()) {
    feeds_.push_front({url, {}, 0, 0, 0});
    by_url_.emplace(url, feeds_.begin());
    ++feeds_version_;
  } else {
    if (it->second != feeds_.begin()) {
      feeds_.splice(feeds_.begin(), feeds_, it->second);
      ++feeds_version_;
    }
    // The old size leaves the total here; the new size is added once the record has been updated.
    bytes_ -= SizeOf(feeds_.front());
  }
  FeedRecord& record = feeds_.front();
  if (record.title != title || record.original_size != reply.original_size ||
      record.compressed_size != reply.gzip.size()) {
    ++feeds_version_;
  }
  record.title = title;
  record.original_size = reply.original_size;
  record.compressed_size = reply.gzip.size();
  ++record.replies;
  bytes_ += SizeOf(record);
  while (feeds_.size() > kMaxFeeds || bytes_ > kMaxBytes) {
    bytes_ -= SizeOf(feeds_.back());
    by_url_.erase(feeds_.back().url);
    feeds_.pop_back();
  }
}

Totals ServerStats::GetTotals() const {
  std::lock_guard lock(mutex_);
  return totals_;
}

size_t ServerStats::Bytes() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

uint64_t ServerStats::FeedsVersion() const {
  std::lock_guard lock(mutex_);
  return feeds_version_;
}

std::vector<FeedRecord> ServerStats::Feeds() const {
  std::lock_guard lock(mutex_);
  return {feeds_.begin(), feeds_.end()};
}

}  // namespace lentix::server
