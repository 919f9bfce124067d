#pragma once
#include <chrono>
#include <memory>
#include <string>

#include "server/delta/RepeatReplies.h"
#include "server/http/Options.h"

struct MHD_Daemon;

namespace lentix::server {

struct ServerParts;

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
  // What the repeat answers hold and how many were built.
  RepeatFigures RepeatStore();

 private:
  std::unique_ptr<ServerParts> parts_;  // outlives the daemon, whose threads use it
  MHD_Daemon* daemon_ = nullptr;
};

}  // namespace lentix::server
