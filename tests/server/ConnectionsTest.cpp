// Connections from a hostile client: a burst of half-sent requests, many from one address.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <iostream>

#include "ServerHarness.h"
#include "TestPublisher.h"

namespace lentix::test {
namespace {

using namespace std::chrono_literals;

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

// Past the limit, a further connection from the same address is closed at once without a byte;
// the others from it are served, and so are other addresses. The server's threads may count the
// connections in any order, so the one closed need not be the last one opened.
TEST(ConnectionsTest, OneAddressHasALimitedShare) {
  server::ServerOptions options = TestOptions();
  options.max_per_address = 4;
  options.header_timeout = 0;  // nothing but the limit closes a connection here
  ServerHarness server(options);
  std::vector<pollfd> connections;
  for (int i = 0; i < 5; ++i) {
    const int fd = ConnectFrom("127.0.0.2", server.Server().Port());
    ASSERT_GE(fd, 0);
    connections.push_back({fd, POLLIN, 0});
  }
  ASSERT_GT(poll(connections.data(), connections.size(), 60'000), 0) << "none was closed";
  std::vector<int> kept;
  for (const pollfd& connection : connections) {
    if (connection.revents == 0) {
      kept.push_back(connection.fd);
      continue;
    }
    std::string received;
    EXPECT_TRUE(ReadUntilClosed(connection.fd, &received));
    EXPECT_EQ(received, "");
  }
  EXPECT_EQ(kept.size(), 4u);
  EXPECT_EQ(server.Get("/index.php").status, 200);
  const std::string request = "GET /index.php HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n";
  for (int fd : kept) {
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string received;
    EXPECT_TRUE(ReadUntilClosed(fd, &received));
    EXPECT_TRUE(received.starts_with("HTTP/1.1 200")) << received;
  }
  for (const pollfd& connection : connections) {
    close(connection.fd);
  }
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

// The longest target a reader or browser sends: a feed URL making a target of 8,000 bytes, what
// HTTP asks every recipient to read, beside a browser's headers.
TEST(ConnectionsTest, TheLongestLegitimateTargetIsRead) {
  TestPublisher publisher;
  publisher.Serve("/f", OneItemFeed());
  ServerHarness server(TestOptions());
  std::string target = "/core.php?" + publisher.Url("/f?q=");
  target += std::string(8000 - target.size(), 'q');
  const std::vector<std::string> browser_headers = {
      "User-Agent: Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0",
      "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,image/avif,*/*;q=0.8",
      "Accept-Language: it-IT,it;q=0.8,en-US;q=0.5,en;q=0.3",
      "Accept-Encoding: gzip, deflate, br, zstd",
      "Cookie: " + std::string(400, 'c'),
      "Upgrade-Insecure-Requests: 1",
      "Sec-Fetch-Dest: document",
      "Sec-Fetch-Mode: navigate",
  };
  EXPECT_EQ(server.Get(target, browser_headers).status, 200);
}

// Requests the HTTP library itself rejects once their target is read (a head too large, too many
// arguments): each connection is closed, and a stop afterwards waits for none of them. Leak
// checkers see whether they were freed.
TEST(ConnectionsTest, RequestsRejectedAfterTheirTargetAreNotAwaited) {
  ServerHarness server(TestOptions());
  const std::string start = "GET /core.php?http://127.0.0.1/feed HTTP/1.1\r\nHost: a\r\n";
  std::string many_lines;
  for (int i = 0; i < 4000; ++i) {
    many_lines += "X-" + std::to_string(i) + ": " + std::string(20, 'v') + "\r\n";
  }
  std::string many_arguments = "GET /core.php?a";
  for (int i = 0; i < 3000; ++i) {
    many_arguments += "&a";
  }
  const std::string heads[] = {
      start + "X-Long: " + std::string(200'000, 'v') + "\r\n\r\n",
      start + many_lines + "\r\n",
      many_arguments + " HTTP/1.1\r\nHost: a\r\n\r\n",
  };
  for (const std::string& head : heads) {
    for (int i = 0; i < 20; ++i) {
      const int fd = ConnectFrom("127.0.0.2", server.Server().Port());
      ASSERT_GE(fd, 0);
      send(fd, head.data(), head.size(), MSG_NOSIGNAL);
      std::string received;
      EXPECT_TRUE(ReadUntilClosed(fd, &received));
      EXPECT_FALSE(received.starts_with("HTTP/1.1 2")) << received.substr(0, 80);
      close(fd);
    }
  }
  EXPECT_EQ(server.Server().Drain(std::chrono::milliseconds(0)), 0);
}

}  // namespace
}  // namespace lentix::test
