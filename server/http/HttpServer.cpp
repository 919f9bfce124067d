#include "server/http/HttpServer.h"

#include <microhttpd.h>
#include <netdb.h>
#include <sys/socket.h>

#include <unistd.h>
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "server/http/Connections.h"
#include "server/http/ServerParts.h"
#include "server/worker/WorkerPool.h"

namespace lentix::server {

namespace {

// Event loops at least, on a machine of one core: one may wait in a slow client's write while
// another accepts.
constexpr unsigned kMinEventLoops = 2;
// What the library gives each connection for a request's head and the response's. It clears all
// of it for every request, so its size is paid on each: 12 KiB reads a target of 8,000 bytes,
// what HTTP asks every recipient to read, beside a browser's headers. The OPML download's many
// URLs come in a body.
constexpr size_t kRequestMemory = 12 << 10;
// Connections the library may hold beyond the slots ConnectionSlots shares out: those shut down
// to make room or at their deadline, until their event loop sees them closed.
constexpr unsigned kClosingHeadroom = 64;

// Set while this thread starts a daemon: the library's reason for a failed start is kept for the
// exception, which then says it once.
thread_local std::string* start_failure = nullptr;

void OnLibraryError(void* /*unused*/, const char* format, va_list args) {
  char line[512];
  std::vsnprintf(line, sizeof line, format, args);
  std::string text(line);
  while (!text.empty() && text.back() == '\n') {
    text.pop_back();
  }
  if (start_failure != nullptr) {
    *start_failure = text;
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

}  // namespace

HttpServer::HttpServer(ServerOptions options)
    : parts_(std::make_unique<ServerParts>(std::move(options))) {}

HttpServer::~HttpServer() { Stop(); }

void HttpServer::Start() {
  const ServerOptions& options = parts_->options;
  addrinfo hints{};
  hints.ai_flags = AI_NUMERICHOST | AI_PASSIVE;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(options.port);
  if (getaddrinfo(options.listen_address.c_str(), port.c_str(), &hints, &found) != 0) {
    throw std::runtime_error("cannot listen on " + options.listen_address +
                             ": not a numeric address");
  }
  // A small pool of event loops; work that waits on publishers runs in workers (FeedAnswer).
  // ITC: Drain may quiesce the daemon. poll, not epoll: with epoll this library misses a peer's
  // close that arrives with the last bytes, and the connection waits for its timeout.
  // New connections get the header timeout; OnAccess gives them the idle one once a head is in.
  // Date goes only to the cache tier (Queue).
  unsigned flags = MHD_USE_POLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ITC |
                   MHD_USE_ERROR_LOG | MHD_USE_SUPPRESS_DATE_NO_CLOCK;
  if (found->ai_family == AF_INET6) {
    flags |= MHD_USE_IPv6;
  }
  ServerParts* parts = parts_.get();
  std::string failure;
  start_failure = &failure;
  daemon_ = MHD_start_daemon(
      flags, options.port, nullptr, nullptr, &OnAccess, parts, MHD_OPTION_SOCK_ADDR, found->ai_addr,
      MHD_OPTION_URI_LOG_CALLBACK, &OnUri, parts, MHD_OPTION_NOTIFY_COMPLETED, &OnCompleted, parts,
      MHD_OPTION_NOTIFY_CONNECTION, &OnConnection, parts, MHD_OPTION_CONNECTION_LIMIT,
      options.max_connections + kClosingHeadroom, MHD_OPTION_PER_IP_CONNECTION_LIMIT,
      options.max_per_address, MHD_OPTION_CONNECTION_TIMEOUT, options.header_timeout,
      MHD_OPTION_THREAD_POOL_SIZE, std::max(kMinEventLoops, std::thread::hardware_concurrency()),
      MHD_OPTION_CONNECTION_MEMORY_LIMIT, kRequestMemory, MHD_OPTION_EXTERNAL_LOGGER,
      &OnLibraryError, nullptr, MHD_OPTION_END);
  const int error = errno;
  start_failure = nullptr;
  if (daemon_ == nullptr) {
    freeaddrinfo(found);
    throw std::runtime_error("cannot listen on " + options.listen_address + ":" + port + ": " +
                             (failure.empty() ? std::strerror(error) : failure));
  }
  std::memcpy(&parts_->own.address, found->ai_addr, found->ai_addrlen);
  parts_->own.port = Port();
  freeaddrinfo(found);
}

void HttpServer::StopAccepting() {
  if (daemon_ == nullptr || parts_->stopping.exchange(true)) {
    return;
  }
  const MHD_socket listener = MHD_quiesce_daemon(daemon_);
  if (listener == MHD_INVALID_SOCKET) {
    return;
  }
  // A thread still in poll() keeps the socket alive after close(); shutdown() stops it
  // listening at once.
  shutdown(listener, SHUT_RDWR);
  close(listener);
}

int HttpServer::Drain(std::chrono::milliseconds limit) {
  if (daemon_ == nullptr) {
    return 0;
  }
  StopAccepting();
  ServerParts& parts = *parts_;
  std::unique_lock lock(parts.workers_mutex);
  const auto answered = [&parts] { return parts.requests == 0; };
  if (parts.finished.wait_for(lock, limit, answered)) {
    parts.log.Flush();
    return 0;
  }
  parts.service.CancelFetches();
  // Cancelled fetches end within about a second; conversions under way run to their own limit.
  // Either way their readers then get the answer.
  constexpr auto kCancelLimit = std::chrono::seconds(3);
  parts.finished.wait_for(
      lock, WorkerPool::WallLimit(parts.options.service.conversion_timeout) + kCancelLimit,
      answered);
  // A caller that gives up on the rest ends the process without the log's own last write.
  parts.log.Flush();
  return parts.requests;
}

void HttpServer::Stop() {
  if (daemon_ == nullptr) {
    return;
  }
  ServerParts& parts = *parts_;
  {
    std::lock_guard lock(parts.workers_mutex);
    parts.stopping = true;
  }
  // Suspended connections must be resumed by their jobs before the daemon goes: queued ones
  // are answered at once, running ones when they end.
  parts.pool.Stop();
  {
    std::unique_lock lock(parts.workers_mutex);
    parts.finished.wait(lock, [&parts] { return parts.workers == 0; });
  }
  MHD_stop_daemon(daemon_);
  daemon_ = nullptr;
}

unsigned short HttpServer::Port() const {
  const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
  return info ? info->port : 0;
}

RepeatFigures HttpServer::RepeatStore() { return parts_->repeat.Figures(); }

}  // namespace lentix::server
