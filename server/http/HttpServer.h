#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "server/delta/RepeatReplies.h"
#include "server/http/ManagerPageCache.h"
#include "server/http/Options.h"
#include "server/http/ReadyResponses.h"
#include "server/http/RequestLog.h"
#include "server/service/FairPool.h"
#include "server/service/FeedService.h"
#include "server/service/SelfRequest.h"
#include "server/service/ServerStats.h"

struct MHD_Daemon;

namespace lentix::server {

// The header a cache in front sends on core.php requests to have the replies carry Date,
// Content-Type, Cache-Control, ETag and Last-Modified. Readers, who pay for every byte and read
// none of them, get only the status line and Content-Length.
extern const char* const kValidatorsHeader;

// The feed URL of a core.php request target: everything after "core.php?", read by
// FeedUrlFromWire. Empty when the target is no core.php request.
std::string FeedUrlOfTarget(const std::string& raw_target);

// The HTTP front: core.php, index.php (and its manager page and OPML download), /feeds/ files.
// One line per request goes to stderr (RequestLog).
class HttpServer {
 public:
  explicit HttpServer(ServerOptions options);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Starts listening; throws std::runtime_error with the cause when it cannot.
  void Start();
  // Closes the listening socket: new connections are refused from then on.
  void StopAccepting();
  // Refuses new connections and waits, at most `limit`, for the requests under way to be
  // answered; then has the fetches still running give up, so that their readers get a 503, and
  // waits for them and for the conversions under way (within their time limit). The number of
  // requests still not answered in full.
  int Drain(std::chrono::milliseconds limit);
  void Stop();
  unsigned short Port() const;
  RepeatFigures RepeatStore() { return repeat_.Figures(); }

 private:
  struct Request;
  struct Connection;
  friend struct Handlers;

  ServerOptions options_;
  RequestLog log_;  // outlives the daemon, whose threads write to it
  FeedService service_;
  ServerStats stats_;
  RepeatReplies repeat_;
  ManagerPageCache manager_page_;
  ReadyResponses ready_;  // outlives the daemon: Stop ends it first
  FairPool pool_;         // runs what waits on publishers
  MHD_Daemon* daemon_ = nullptr;
  OwnEndpoint own_;  // set by Start
  std::mutex workers_mutex_;
  std::condition_variable finished_;  // a worker or a request finished
  int workers_ = 0;                   // connections suspended for a job of pool_
  int requests_ = 0;                  // read but not yet answered in full
  std::atomic<bool> stopping_ = false;
};

}  // namespace lentix::server
