#pragma once
#include <string>
#include <utility>
#include <vector>

#include "server/service/FeedService.h"

namespace lentix::server {

// A reader asked to come back later waits this long: a busy server has usually caught up by then,
// and a stopping one has been replaced.
inline constexpr int kRetryAfterSeconds = 10;

// How a feed request's outcome is told on the wire.
struct OutcomeHead {
  unsigned status = 0;
  std::vector<std::pair<const char*, std::string>> headers;
};

// The one place that gives a service outcome its HTTP status and heads. A failure is marked
// no-store; Busy and Stopping also carry Retry-After.
OutcomeHead HeadOf(ServiceOutcome outcome);

}  // namespace lentix::server
