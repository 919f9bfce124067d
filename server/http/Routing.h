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

// A request refused on its head alone, before a byte of its body is read: a method no route
// serves (405), a body announced where no route reads one (413), the OPML form's body when it is
// no form (400), of no stated length (411) or over the form's limit (413). The connection closes
// after the answer. Nothing when the request goes on.
std::optional<Answer> RefuseAtHead(MHD_Connection* connection, const Request& request,
                                   const char* method);

// The answer to a request read in full, by its target: core.php, the /feeds/ files, index.php
// and its pages. Nothing when the answer comes later, from the pool.
std::optional<Answer> Route(ServerParts& parts, MHD_Connection* connection, Request& request);

}  // namespace lentix::server
