#include "server/service/ServerStats.h"

namespace lentix::server {

void ServerStats::CountRequest() {
  std::lock_guard lock(mutex_);
  ++totals_.requests;
}

void ServerStats::CountReply(const std::string& url, const Reply& reply) {
  std::lock_guard lock(mutex_);
  ++totals_.replies;
  totals_.bytes_sent += reply.gzip.size();
  totals_.bytes_original += reply.original_size;
  auto it = by_url_.find(url);
  if (it == by_url_.end()) {
    feeds_.push_front({url, {}, 0, 0, 0});
    by_url_.emplace(url, feeds_.begin());
    if (feeds_.size() > kMaxFeeds) {
      by_url_.erase(feeds_.back().url);
      feeds_.pop_back();
    }
  } else {
    feeds_.splice(feeds_.begin(), feeds_, it->second);
  }
  FeedRecord& record = feeds_.front();
  record.title = reply.channel_title;
  record.original_size = reply.original_size;
  record.compressed_size = reply.gzip.size();
  ++record.replies;
}

Totals ServerStats::GetTotals() const {
  std::lock_guard lock(mutex_);
  return totals_;
}

std::vector<FeedRecord> ServerStats::Feeds() const {
  std::lock_guard lock(mutex_);
  return {feeds_.begin(), feeds_.end()};
}

}  // namespace lentix::server
