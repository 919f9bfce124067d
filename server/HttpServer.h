#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "server/FeedService.h"
#include "server/Options.h"
#include "server/ServerStats.h"

struct MHD_Daemon;

namespace lentix::server {

// The feed URL of a core.php request target: everything after "core.php?", byte for byte, with
// "%20" read back as a blank. Empty when the target is no core.php request.
std::string FeedUrlOfTarget(const std::string& raw_target);

// The HTTP front: core.php, index.php (and its manager page and OPML download), /feeds/ files.
// One line per request goes to stderr.
class HttpServer {
 public:
  explicit HttpServer(ServerOptions options);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Starts listening; throws std::runtime_error with the cause when it cannot.
  void Start();
  void Stop();
  unsigned short Port() const;
  ServerStats& Stats() { return stats_; }

 private:
  struct Request;
  friend struct Handlers;

  ServerOptions options_;
  FeedService service_;
  ServerStats stats_;
  MHD_Daemon* daemon_ = nullptr;
  std::mutex workers_mutex_;
  std::condition_variable workers_done_;
  int workers_ = 0;
  bool stopping_ = false;
};

}  // namespace lentix::server
