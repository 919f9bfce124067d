// Connections from a hostile client: a burst of half-sent requests, many from one address.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <iostream>

#include "ServerHarness.h"

namespace lentix::test {
namespace {

using namespace std::chrono_literals;

// A connection to 127.0.0.1:port from the given loopback address; -1 when refused.
int ConnectFrom(const char* from, unsigned short port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, from, &local.sin_addr);
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(port);
  server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// All the connection sends until it ends (true), or until a minute passes without a byte.
bool ReadUntilClosed(int fd, std::string* received) {
  const timeval minute{60, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &minute, sizeof minute);
  char block[4096];
  for (;;) {
    const ssize_t n = recv(fd, block, sizeof block, 0);
    if (n == 0 || (n < 0 && errno == ECONNRESET)) {
      return true;
    }
    if (n < 0) {
      return false;
    }
    received->append(block, static_cast<size_t>(n));
  }
}

// The server ends connections that stay silent, however far their request came.
TEST(ConnectionsTest, SilentConnectionsAreClosed) {
  server::ServerOptions options = TestOptions();
  options.header_timeout = 1;
  options.idle_timeout = 1;
  ServerHarness server(options);
  struct Case {
    std::string sent;
    std::string reply_start;
  } cases[] = {
      {"", ""},
      {"GET /index.php HTTP/1.1\r\n", ""},
      {"GET /index.php HTTP/1.1\r\nHost: a\r\n\r\n", "HTTP/1.1 200"},
  };
  for (const Case& c : cases) {
    const int fd = ConnectFrom("127.0.0.2", server.Server().Port());
    ASSERT_GE(fd, 0);
    send(fd, c.sent.data(), c.sent.size(), MSG_NOSIGNAL);
    std::string received;
    EXPECT_TRUE(ReadUntilClosed(fd, &received)) << c.sent;
    EXPECT_TRUE(received.starts_with(c.reply_start)) << received;
    close(fd);
  }
}

// Past the limit, further connections from the same address are closed at once; other
// addresses are served.
TEST(ConnectionsTest, OneAddressHasALimitedShare) {
  server::ServerOptions options = TestOptions();
  options.max_per_address = 4;
  options.header_timeout = 0;  // nothing but the limit closes a connection here
  ServerHarness server(options);
  std::vector<int> held;
  for (int i = 0; i < 4; ++i) {
    held.push_back(ConnectFrom("127.0.0.2", server.Server().Port()));
  }
  const int extra = ConnectFrom("127.0.0.2", server.Server().Port());
  ASSERT_GE(extra, 0);
  std::string received;
  EXPECT_TRUE(ReadUntilClosed(extra, &received));
  EXPECT_EQ(received, "");
  EXPECT_EQ(server.Get("/index.php").status, 200);
  for (int fd : held) {
    close(fd);
  }
  close(extra);
}

// 2,000 connections from another address, each with one line of a request and then closed: a
// reader from 127.0.0.1 is still served. No per-address limit: the closed connections must be
// freed as they close.
TEST(ConnectionsTest, ABurstOfHalfRequestsLeavesRoomForReaders) {
  ServerHarness server(TestOptions());
  const std::string line = "GET /index.php HTTP/1.1\r\n";
  std::vector<int> burst;
  for (int i = 0; i < 2000; ++i) {
    const int fd = ConnectFrom("127.0.0.2", server.Server().Port());
    if (fd < 0) {
      continue;
    }
    EXPECT_EQ(send(fd, line.data(), line.size(), MSG_NOSIGNAL), static_cast<ssize_t>(line.size()));
    burst.push_back(fd);
  }
  for (int fd : burst) {
    close(fd);
  }
  const auto start = std::chrono::steady_clock::now();
  const HttpReply reply = server.Get("/index.php");
  const auto served = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(reply.status, 200);
  std::cout << "burst of " << burst.size() << " connections: reader served after "
            << std::chrono::duration_cast<std::chrono::milliseconds>(served).count() << " ms\n";
}

}  // namespace
}  // namespace lentix::test
