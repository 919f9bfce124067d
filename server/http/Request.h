#pragma once
#include <memory>
#include <optional>
#include <string>

#include "server/http/Answer.h"
#include "server/http/ConnectionSlots.h"
#include "server/http/OpmlForm.h"
#include "server/http/RequestLog.h"
#include "server/service/FeedCache.h"

namespace lentix::server {

// One request on a connection, from its target to its completion.
struct Request {
  std::string raw_target;
  // For the log line's duration only: the real time taken, whatever clock the service runs on.
  Clock::time_point start = Clock::now();
  RequestLogEntry log;
  bool head = false;
  bool headers_seen = false;
  bool counted = false;  // in ServerParts::requests
  // A core.php request from a reader: the head carries nothing the reader does not read. From
  // the cache tier (kValidatorsHeader): the head carries all a cache uses.
  bool lean_head = false;
  bool validators = false;
  std::string if_none_match;
  // The tag of the copy a reader holds (empty: none), when it sent one (docs/protocol.md).
  std::optional<std::string> held;
  // Set by the worker that fetched the feed while the connection was suspended.
  std::optional<Answer> answer;
  // The reply a ready response sends in place, kept until the request completes.
  std::shared_ptr<const Reply> sending;
  // The OPML download's form, read as its body arrives; the cause when it cannot be read.
  std::unique_ptr<OpmlForm> form;
  std::string form_error;
};

// What libmicrohttpd keeps per connection: the request being read owns its memory here, so that a
// request the library rejects before the application sees it (a head too large, a client gone
// mid-head) is freed with its connection even though no completion is reported for it.
struct ConnectionState {
  std::unique_ptr<Request> request;
  ConnectionSlots::Id slot = 0;  // none: refused
};

}  // namespace lentix::server
