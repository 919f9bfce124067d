/*
 * Runs a loopback HTTP feed publisher on libmicrohttpd, with one thread per connection. `State` is
 * shared by the test thread and the request threads under its mutex. `OnRequest` counts each
 * request, wakes waiters and copies the matching `Route`, then answers with 304, a streamed body
 * or a copied buffer. Gates hold answers until the test opens them. The destructor opens every
 * gate before stopping the daemon, so that stopping does not wait on held connections.
 */
#include "TestPublisher.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

namespace lentix::test {

// One bound shared by gate waits and request waits, so a handshake that never comes fails the test
// instead of hanging it.
constexpr auto kHandshakeLimit = std::chrono::minutes(1);

void Gate::Open() {
  {
    // Setting the flag under the lock keeps a waiter between its predicate check and its sleep
    // from missing the notify.
    std::lock_guard lock(mutex_);
    open_ = true;
  }
  opened_.notify_all();
}

bool Gate::Wait() {
  std::unique_lock lock(mutex_);
  // The predicate form rechecks after spurious wakeups and returns its final value: true once
  // opened, false on timeout.
  return opened_.wait_for(lock, kHandshakeLimit, [this] { return open_; });
}

// Every field is read and written only under `mutex`; `arrived` is notified on each request.
struct TestPublisher::State {
  mutable std::mutex mutex;
  mutable std::condition_variable arrived;
  std::map<std::string, Route> routes;
  std::map<std::string, int> requests;
  std::map<std::string, int> not_modified;
  std::string last_target;
};

namespace {

// Each streamed response owns its own copy of the route and its byte count; `FreeStream` deletes
// it when the response is done.
struct Stream {
  Route route;
  size_t sent = 0;
};

// Fills `buf` with 'x' until `stream_limit` bytes are sent. With 4096-byte blocks, the default 64
// MiB takes 16384 calls. With `stall` set, every call sends one byte, and every call after the
// first waits on the gate first.
ssize_t StreamBody(void* cls, uint64_t, char* buf, size_t max) {
  auto* stream = static_cast<Stream*>(cls);
  if (stream->sent >= stream->route.stream_limit) {
    return MHD_CONTENT_READER_END_OF_STREAM;
  }
  if (stream->route.stall) {
    if (stream->sent > 0) {
      stream->route.stall->Wait();
    }
    max = 1;
  }
  const size_t n = std::min(max, stream->route.stream_limit - stream->sent);
  std::memset(buf, 'x', n);
  stream->sent += n;
  return static_cast<ssize_t>(n);
}

void FreeStream(void* cls) { delete static_cast<Stream*>(cls); }

// Records the raw request target before the daemon parses it; the null return leaves the
// per-request pointer empty.
void* OnUri(void* cls, const char* uri, MHD_Connection*) {
  auto* state = static_cast<TestPublisher::State*>(cls);
  std::lock_guard lock(state->mutex);
  state->last_target = uri;
  return nullptr;
}

MHD_Result OnRequest(void* cls, MHD_Connection* connection, const char* url, const char*,
                     const char*, const char*, size_t*, void**) {
  auto* state = static_cast<TestPublisher::State*>(cls);
  // The route is copied under the lock, so a gate wait runs without the mutex; holding it would
  // block other requests and the test's queries.
  Route route;
  {
    std::lock_guard lock(state->mutex);
    // Counting before the gate lets `WaitForRequests` see a request that is still held.
    ++state->requests[url];
    state->arrived.notify_all();
    auto it = state->routes.find(url);
    if (it == state->routes.end()) {
      route.status = 404;
      route.body = "no such feed";
    } else {
      route = it->second;
    }
  }
  if (route.gate) {
    route.gate->Wait();
  }
  const char* match = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "If-None-Match");
  unsigned status = route.status;
  MHD_Response* response;
  // 304 only when the route has an ETag and If-None-Match equals it exactly.
  if (!route.etag.empty() && match != nullptr && route.etag == match) {
    {
      std::lock_guard lock(state->mutex);
      ++state->not_modified[url];
    }
    status = 304;
    response = MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
  } else if (route.stream) {
    response = MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, 4096, &StreamBody,
                                                 new Stream{route}, &FreeStream);
  } else {
    // The body must be copied because `route` is a local that ends when this handler returns.
    response = MHD_create_response_from_buffer(route.body.size(), route.body.data(),
                                               MHD_RESPMEM_MUST_COPY);
  }
  MHD_add_response_header(response, "Content-Type", route.content_type.c_str());
  if (!route.location.empty()) {
    MHD_add_response_header(response, "Location", route.location.c_str());
  }
  if (!route.etag.empty()) {
    MHD_add_response_header(response, "ETag", route.etag.c_str());
  }
  const MHD_Result queued = MHD_queue_response(connection, status, response);
  // Dropping our reference after queuing is allowed; the daemon keeps the response until it is
  // sent.
  MHD_destroy_response(response);
  return queued;
}

}  // namespace

TestPublisher::TestPublisher() : state_(std::make_unique<State>()) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, which is read back below.
  daemon_ =
      MHD_start_daemon(MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD, 0, nullptr,
                       nullptr, &OnRequest, state_.get(), MHD_OPTION_SOCK_ADDR, &address,
                       MHD_OPTION_URI_LOG_CALLBACK, &OnUri, state_.get(), MHD_OPTION_END);
  if (daemon_ == nullptr) {
    throw std::runtime_error("test publisher: cannot listen");
  }
  port_ = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT)->port;
}

TestPublisher::~TestPublisher() {
  {
    // Answers still held end now, or stopping would wait for them.
    std::lock_guard lock(state_->mutex);
    for (auto& [path, route] : state_->routes) {
      for (const auto& gate : {route.gate, route.stall}) {
        if (gate) {
          gate->Open();
        }
      }
    }
  }
  MHD_stop_daemon(daemon_);
}

void TestPublisher::Serve(const std::string& path, Route route) {
  std::lock_guard lock(state_->mutex);
  // Replaces any route on the path. Requests already held keep their own copy.
  state_->routes[path] = std::move(route);
}

std::string TestPublisher::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int TestPublisher::Requests(const std::string& path) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->requests.find(path);
  // A path never requested counts 0.
  return it == state_->requests.end() ? 0 : it->second;
}

bool TestPublisher::WaitForRequests(const std::string& path, int count) const {
  std::unique_lock lock(state_->mutex);
  return state_->arrived.wait_for(lock, kHandshakeLimit, [&] {
    auto it = state_->requests.find(path);
    return it != state_->requests.end() && it->second >= count;
  });
}

int TestPublisher::NotModified(const std::string& path) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->not_modified.find(path);
  return it == state_->not_modified.end() ? 0 : it->second;
}

std::string TestPublisher::LastTarget() const {
  std::lock_guard lock(state_->mutex);
  return state_->last_target;
}

Route OneItemFeed() {
  Route route;
  route.body = "<rss><channel><title>F</title><item><title>T</title></item></channel></rss>";
  return route;
}

}  // namespace lentix::test
