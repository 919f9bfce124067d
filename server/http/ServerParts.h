#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "server/delta/RepeatReplies.h"
#include "server/http/ConnectionSlots.h"
#include "server/http/ManagerPageCache.h"
#include "server/http/Options.h"
#include "server/http/ReadyResponses.h"
#include "server/http/RequestLog.h"
#include "server/service/FairPool.h"
#include "server/service/FeedService.h"
#include "server/service/SelfRequest.h"
#include "server/service/ServerStats.h"

namespace lentix::server {

// What the HTTP front's parts share: the service with its statistics and caches, and the count of
// the requests under way that a stop waits for.
struct ServerParts {
  explicit ServerParts(ServerOptions server_options)
      : options(std::move(server_options)),
        service(options.service),
        repeat(options.repeat_bytes),
        manager_page(options.repeat_bytes),
        pool(options.pool, options.service.clock),
        slots({options.max_connections, options.head_deadline, options.body_deadline}) {}

  ServerOptions options;
  RequestLog log;  // outlives the daemon, whose threads write to it
  FeedService service;
  ServerStats stats;
  RepeatReplies repeat;
  ManagerPageCache manager_page;
  ReadyResponses ready;  // outlives the daemon: Stop ends it first
  FairPool pool;         // runs what waits on publishers
  OwnEndpoint own;       // set by Start
  ConnectionSlots slots;
  std::mutex workers_mutex;
  std::condition_variable finished;  // a worker or a request finished
  int workers = 0;                   // connections suspended for a job of pool
  int requests = 0;                  // read but not yet answered in full
  std::atomic<bool> stopping = false;
};

}  // namespace lentix::server
