#pragma once
#include <microhttpd.h>

#include "server/http/Answer.h"
#include "server/http/Request.h"
#include "server/http/ServerParts.h"

namespace lentix::server {

// Sends `answer` to `request` with the head its asker reads: a reader gets the status line,
// Content-Length and what it acts on, the cache tier the validators and Date. While the server
// stops, or when busy, the connection closes after the answer.
MHD_Result Queue(ServerParts& parts, MHD_Connection* connection, Request& request, Answer answer);

}  // namespace lentix::server
