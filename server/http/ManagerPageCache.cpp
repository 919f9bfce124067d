#include "server/http/ManagerPageCache.h"

#include "server/http/Pages.h"

namespace lentix::server {

std::shared_ptr<const std::string> ManagerPageCache::Page(const ServerStats& stats) {
  std::lock_guard lock(mutex_);
  // Read before the feeds: a change in between only makes the next request build again.
  const uint64_t version = stats.FeedsVersion();
  if (!page_ || version != version_) {
    page_ = std::make_shared<const std::string>(ManagerPage(stats.Feeds()));
    version_ = version;
  }
  return page_;
}

}  // namespace lentix::server
