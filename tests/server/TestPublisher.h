#pragma once
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct MHD_Daemon;

namespace lentix::test {

// Holds publisher answers until the test opens it; a handshake instead of a delay. Closed gates
// open by themselves after a minute so that no test can hang.
class Gate {
 public:
  void Open();
  // True when opened, false when the minute ran out.
  bool Wait();

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

// What the publisher answers on one path.
struct Route {
  unsigned status = 200;
  std::string content_type = "application/xml";
  std::string body;
  std::string location;        // sent as Location (with a 3xx status)
  std::string etag;            // answered 304 when the request's If-None-Match equals it
  std::shared_ptr<Gate> gate;  // the answer waits until it opens
  // Endless bodies, as fast as possible; each stops after `stream_limit` bytes so that no test can
  // run away. With `stall` set, the body sends one byte and holds the rest until the gate opens.
  bool stream = false;
  std::shared_ptr<Gate> stall;
  size_t stream_limit = 64 << 20;
};

// A route answering the smallest feed: a channel "F" with one item "T".
Route OneItemFeed();

// A feed publisher on 127.0.0.1 for the server's tests: answers each path with its Route and
// counts what it was asked.
class TestPublisher {
 public:
  TestPublisher();
  ~TestPublisher();

  void Serve(const std::string& path, Route route);
  std::string Url(const std::string& path) const;
  unsigned short Port() const { return port_; }

  // Requests received on a path, 304 answers given on it, and the last raw request target.
  int Requests(const std::string& path) const;
  // Waits, a minute at most, until `count` requests have arrived on a path.
  bool WaitForRequests(const std::string& path, int count) const;
  int NotModified(const std::string& path) const;
  std::string LastTarget() const;

  struct State;

 private:
  MHD_Daemon* daemon_ = nullptr;
  unsigned short port_ = 0;
  std::unique_ptr<State> state_;
};

}  // namespace lentix::test
