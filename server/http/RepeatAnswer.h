#pragma once
#include <string>

#include "server/delta/RepeatReplies.h"
#include "server/http/Answer.h"
#include "server/service/ServerStats.h"

namespace lentix::server {

// The zstd answer to a reader that holds the copy of the feed at `url` tagged `held` (empty: none)
// while `reply` is the feed's current reply. Built for this reader's copy, so no cache may hand it
// to another; counted in `stats` (no body bytes when `head`). A failure to build it is answered
// with its cause.
Answer RepeatAnswer(RepeatReplies& repeat, ServerStats& stats, const std::string& url,
                    const Reply& reply, const std::string& held, bool head);

}  // namespace lentix::server
