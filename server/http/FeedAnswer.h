#pragma once
#include <optional>

#include <microhttpd.h>

#include "server/http/Answer.h"
#include "server/http/Request.h"
#include "server/http/ServerParts.h"

namespace lentix::server {

// The answer to a core.php request: a fresh cached reply at once; nothing when the feed must come
// from its publisher, which a pool job fetches while the connection is suspended, so the event
// loops never wait on the network.
std::optional<Answer> FeedAnswer(ServerParts& parts, MHD_Connection* connection, Request& request);

}  // namespace lentix::server
