/*
 * A loopback test publisher that keeps the server's fetches waiting and watches them either
 * through sockets it accepts or through the kernel's IPv4 TCP table in /proc/net/tcp. In
 * Answerless mode each fetch is accepted into `fetches_`, left unanswered unless `Answer` is
 * called, and watched until the server closes it. In Unaccepting mode a filler connection takes
 * the only backlog slot, so the server's connects stay in SYN_SENT and are counted from the table
 * instead. Every wait polls against a one-minute deadline.
 */
#include "SilentPublisher.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>

#include "ServerHarness.h"

namespace lentix::test {
namespace {

using Clock = std::chrono::steady_clock;
// Bounds each wait in this file: the accept and close loops and `Eventually`.
constexpr auto kPatience = std::chrono::minutes(1);

// TCP states as the kernel's table numbers them.
constexpr unsigned kSynSent = 0x02;
constexpr unsigned kCloseWait = 0x08;

// Ports are the table's hexadecimal values in host order, so they compare directly with ports from
// `ntohs`.
struct TcpSocket {
  unsigned local_port = 0;
  unsigned remote_port = 0;
  unsigned state = 0;
};

std::vector<TcpSocket> TcpSockets() {
  std::vector<TcpSocket> sockets;
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    TcpSocket socket;
    // Skips the slot number and both addresses, keeping local port, remote port and state. For
    // example, "0: 0100007F:1F90 0100007F:C350 0A" gives 8080, 50000 and 0x0A; lines that yield
    // fewer than three fields are dropped.
    if (std::sscanf(line.c_str(), " %*u: %*x:%x %*x:%x %x", &socket.local_port, &socket.remote_port,
                    &socket.state) == 3) {
      sockets.push_back(socket);
    }
  }
  return sockets;
}

size_t CountSockets(const std::function<bool(const TcpSocket&)>& wanted) {
  size_t count = 0;
  for (const TcpSocket& socket : TcpSockets()) {
    count += wanted(socket) ? 1 : 0;
  }
  return count;
}

// Looks again every few milliseconds until `condition` holds or the patience runs out.
bool Eventually(const std::function<bool()>& condition) {
  const Clock::time_point deadline = Clock::now() + kPatience;
  while (!condition()) {
    if (Clock::now() >= deadline) {
      return false;
    }
    poll(nullptr, 0, 10);
  }
  return true;
}

int Remaining(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  // Clamped at zero because a negative timeout would make `poll` wait without end; a passed
  // deadline makes it return at once.
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

// Reads what the server sent until it closes its side; false when it has not within `deadline`.
bool ReadUntilServerCloses(int fd, Clock::time_point deadline) {
  char buffer[4096];
  for (;;) {
    pollfd readable{fd, POLLIN, 0};
    if (poll(&readable, 1, Remaining(deadline)) != 1) {
      return false;
    }
    // An orderly close (0) and an error both end the read as closed.
    if (recv(fd, buffer, sizeof buffer, 0) <= 0) {
      return true;
    }
  }
}

}  // namespace

SilentPublisher::SilentPublisher(Silence silence) : silence_(silence) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // A backlog of 0 holds one connection: the filler's, and no other completes.
  const int backlog = silence_ == Silence::Unaccepting ? 0 : 64;
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      listen(listener_, backlog) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    ADD_FAILURE() << "cannot listen on 127.0.0.1";
    return;
  }
  port_ = ntohs(address.sin_port);
  if (silence_ == Silence::Unaccepting) {
    // Made before any fetch, so this connection rather than the server's takes the single slot.
    filler_ = ConnectFrom("127.0.0.1", port_);
    EXPECT_GE(filler_, 0) << "cannot fill the backlog";
  }
}

SilentPublisher::~SilentPublisher() {
  for (int fd : fetches_) {
    close(fd);
  }
  if (filler_ >= 0) {
    close(filler_);
  }
  close(listener_);
}

std::string SilentPublisher::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

size_t SilentPublisher::Connecting() const {
  return CountSockets([&](const TcpSocket& socket) {
    return socket.remote_port == port_ && socket.state == kSynSent;
  });
}

bool SilentPublisher::WaitForFetches(size_t count) {
  if (silence_ == Silence::Unaccepting) {
    // Nothing is ever accepted here, so fetches are the server's sockets still in SYN_SENT toward
    // this port.
    return Eventually([&] { return Connecting() >= count; });
  }
  const Clock::time_point deadline = Clock::now() + kPatience;
  while (fetches_.size() < count) {
    pollfd incoming{listener_, POLLIN, 0};
    if (poll(&incoming, 1, Remaining(deadline)) != 1) {
      return false;
    }
    // One connection is accepted per readiness, so the loop ends exactly when `count` have been
    // taken.
    fetches_.push_back(accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC));
  }
  return true;
}

bool SilentPublisher::WaitUntilAllClosed() {
  if (silence_ == Silence::Unaccepting) {
    // Every fetch is closed once no socket toward this port is left in SYN_SENT.
    return Eventually([&] { return Connecting() == 0; });
  }
  const Clock::time_point deadline = Clock::now() + kPatience;
  for (int fd : fetches_) {
    // One deadline is shared, so the minute covers all fetches together, not each.
    if (!ReadUntilServerCloses(fd, deadline)) {
      return false;
    }
  }
  return true;
}

bool SilentPublisher::Answer(size_t index, const std::string& body) {
  const std::string reply =
      "HTTP/1.1 200 OK\r\nContent-Type: application/rss+xml\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  // An index out of range returns false without sending; a short send also counts as failure, and
  // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE.
  return index < fetches_.size() && send(fetches_[index], reply.data(), reply.size(),
                                         MSG_NOSIGNAL) == static_cast<ssize_t>(reply.size());
}

bool WaitUntilServerSeesClose(unsigned short server_port, unsigned short client_port) {
  return Eventually([&] {
    return CountSockets([&](const TcpSocket& socket) {
             // Exactly one matching socket is required, not merely at least one.
             return socket.local_port == server_port && socket.remote_port == client_port &&
                    socket.state == kCloseWait;
           }) == 1;
  });
}

unsigned short LocalPort(int fd) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  return ntohs(address.sin_port);
}

}  // namespace lentix::test
