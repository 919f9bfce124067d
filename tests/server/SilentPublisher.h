#pragma once
#include <string>
#include <vector>

namespace lentix::test {

// How a silent publisher keeps the server waiting.
enum class Silence {
  Answerless,  // accepts the connection, reads the request and never answers
  Unaccepting  // its backlog is full: the server's connection never completes
};

// A publisher on 127.0.0.1 that keeps every fetch waiting until the server gives up on it. What it
// sees of the server's connections is real: accepted sockets, or the kernel's table of sockets.
class SilentPublisher {
 public:
  explicit SilentPublisher(Silence silence);
  ~SilentPublisher();
  SilentPublisher(const SilentPublisher&) = delete;
  SilentPublisher& operator=(const SilentPublisher&) = delete;

  std::string Url(const std::string& path) const;
  // Waits, a minute at most, until `count` fetches have reached it.
  bool WaitForFetches(size_t count);
  // Waits, a minute at most, until the server has closed every fetch that reached it.
  bool WaitUntilAllClosed();
  // Answers the accepted fetch `index` (Answerless only) with an RSS document.
  bool Answer(size_t index, const std::string& body);

 private:
  // The server's connections still waiting for the handshake (Unaccepting).
  size_t Connecting() const;

  Silence silence_;
  int listener_ = -1;
  unsigned short port_ = 0;
  int filler_ = -1;           // the connection that fills the backlog (Unaccepting)
  std::vector<int> fetches_;  // accepted connections (Answerless)
};

// Waits, a minute at most, until the kernel shows the server's side of the connection from the
// client's local port `client_port` to `server_port` as closed by the client (CLOSE_WAIT): from
// then on the server can tell that its reader left.
bool WaitUntilServerSeesClose(unsigned short server_port, unsigned short client_port);

// The local port of a connected socket.
unsigned short LocalPort(int fd);

}  // namespace lentix::test
