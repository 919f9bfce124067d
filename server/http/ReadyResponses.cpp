/*
 * Keeps one libmicrohttpd response per reply, keyed by the reply's address. A weak pointer is
 * checked on every hit, so a new reply at a reused address never gets the old response. Lookups
 * take the shared lock. A miss retakes the lock exclusively, looks again, prunes expired entries
 * and builds the response over the reply's gzip bytes.
 */
#include "server/http/ReadyResponses.h"

#include <microhttpd.h>

#include <mutex>

#include "codec/ReplyCodec.h"

namespace lentix::server {

namespace {

bool SameReply(const std::weak_ptr<const Reply>& known, const std::shared_ptr<const Reply>& reply) {
  // True only when both share one control block, even after `known` has expired, so a later reply
  // at the same address never matches.
  return !known.owner_before(reply) && !reply.owner_before(known);
}

}  // namespace

ReadyResponses::~ReadyResponses() {
  for (auto& [key, ready] : ready_) {
    MHD_destroy_response(ready.response);
  }
}

MHD_Response* ReadyResponses::For(const std::shared_ptr<const Reply>& reply) {
  {
    std::shared_lock lock(mutex_);
    auto it = ready_.find(reply.get());
    if (it != ready_.end() && SameReply(it->second.reply, reply)) {
      return it->second.response;
    }
  }
  std::unique_lock lock(mutex_);
  // Another thread may have built the response between the two locks.
  auto it = ready_.find(reply.get());
  if (it != ready_.end() && SameReply(it->second.reply, reply)) {
    return it->second.response;
  }
  ForgetGone();
  MHD_Response* response = MHD_create_response_from_buffer(
      reply->gzip.size(), const_cast<char*>(reply->gzip.data()), MHD_RESPMEM_PERSISTENT);
  if (response == nullptr) {
    return nullptr;
  }
  if (MHD_add_response_header(response, kRepeatHeader, "1") != MHD_YES) {
    MHD_destroy_response(response);
    return nullptr;
  }
  ready_[reply.get()] = {reply, response};
  return response;
}

void ReadyResponses::ForgetGone() {
  std::erase_if(ready_, [](const auto& entry) {
    if (!entry.second.reply.expired()) {
      return false;
    }
    MHD_destroy_response(entry.second.response);
    return true;
  });
}

}  // namespace lentix::server
