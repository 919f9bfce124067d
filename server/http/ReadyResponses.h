#pragma once
#include <memory>
#include <shared_mutex>
#include <unordered_map>

#include "server/service/FeedCache.h"

struct MHD_Response;

namespace lentix::server {

// One response per cached reply as a reader gets it (the body and the repeat header alone), built
// on the reply's first request and queued to every reader after it, so that a cache hit allocates
// and copies nothing. The response sends the reply's bytes in place: whoever queues it keeps the
// reply alive until the library reports the request complete. Thread-safe.
class ReadyResponses {
 public:
  ReadyResponses() = default;
  ~ReadyResponses();
  ReadyResponses(const ReadyResponses&) = delete;
  ReadyResponses& operator=(const ReadyResponses&) = delete;

  // The response for `reply`, owned here (queue it, never destroy it); null when the library
  // cannot build one.
  MHD_Response* For(const std::shared_ptr<const Reply>& reply);

 private:
  struct Ready {
    std::weak_ptr<const Reply> reply;  // tells a reply from a later one at the same address
    MHD_Response* response = nullptr;
  };
  // Drops the responses of replies gone from the cache and from every connection.
  void ForgetGone();

  std::shared_mutex mutex_;
  std::unordered_map<const Reply*, Ready> ready_;
};

}  // namespace lentix::server
