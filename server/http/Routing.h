#pragma once
#include <optional>
#include <string_view>

#include <microhttpd.h>

#include "server/http/Answer.h"
#include "server/http/Request.h"
#include "server/http/ServerParts.h"

namespace lentix::server {

// The path of a request target: what comes before its "?".
std::string_view PathOf(std::string_view target);
// What follows a path's last "/".
std::string_view LastSegment(std::string_view path);

// The answer to a request read in full, by its method and target: core.php, the /feeds/ files,
// index.php and its pages. Nothing when the answer comes later, from the pool.
std::optional<Answer> Route(ServerParts& parts, MHD_Connection* connection, Request& request,
                            const char* method);

}  // namespace lentix::server
