#pragma once
#include <microhttpd.h>

#include "server/http/Answer.h"
#include "server/http/Request.h"
#include "server/http/ServerParts.h"

namespace lentix::server {

// Starts reading the OPML download's form from the body when `request` is that form's POST: its
// ticked feeds may be far more than a request target holds. A body that is no form leaves its
// cause in the request.
void OpenForm(ServerParts& parts, MHD_Connection* connection, Request& request, const char* method);

// index.php: the home page, the manager page (?page=manager) or the OPML download of the feeds
// its form ticked (?page=opml, by GET or POST).
Answer PageAnswer(ServerParts& parts, MHD_Connection* connection, Request& request);

}  // namespace lentix::server
