#pragma once
#include <memory>
#include <string>

#include "server/delta/RepeatReplies.h"
#include "server/service/FeedService.h"

namespace lentix::server {

// How a reader naming its copy is answered on the wire (docs/protocol.md): 304 without a body
// when the copy is current, 226 (IM Used) with a zstd full reply or delta otherwise; neither is
// a status a cache stores by its own heuristics. A reply whose document cannot be read is 502.
struct RepeatHead {
  unsigned status = 0;
  std::shared_ptr<const std::string> body;  // null: none, or `outcome`'s cause
  // When the answer failed: the outcome it is told as, and its cause.
  ServiceOutcome outcome = ServiceOutcome::Served;
  std::string cause;
};

RepeatHead HeadOfRepeat(const RepeatResult& result);

}  // namespace lentix::server
