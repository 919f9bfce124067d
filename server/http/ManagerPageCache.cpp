#include "server/http/ManagerPageCache.h"

#include "server/http/Pages.h"

namespace lentix::server {

void ManagerPageCache::Update(const ServerStats& stats) {
  // Read before the feeds: a change in between only makes the next request take them again.
  const uint64_t version = stats.FeedsVersion();
  if (!feeds_ || version != version_) {
    feeds_ = std::make_shared<const std::vector<FeedRecord>>(stats.Feeds());
    page_.reset();
    version_ = version;
  }
}

std::shared_ptr<const std::string> ManagerPageCache::Page(const ServerStats& stats) {
  std::lock_guard lock(mutex_);
  Update(stats);
  if (!page_) {
    page_ = std::make_shared<const std::string>(ManagerPage(*feeds_, repeat_bytes_));
  }
  return page_;
}

std::shared_ptr<const std::vector<FeedRecord>> ManagerPageCache::Feeds(const ServerStats& stats) {
  std::lock_guard lock(mutex_);
  Update(stats);
  return feeds_;
}

}  // namespace lentix::server
