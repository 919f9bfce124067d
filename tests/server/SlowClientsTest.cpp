// Clients that send their requests slowly, or more than a route reads: each request has a
// deadline, a body is read only where a route takes one, and a full server makes room for an
// address that holds few of its connections.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "ServerHarness.h"

namespace lentix::test {
namespace {

using namespace std::chrono_literals;

const std::string kFormHead =
    "POST /index.php?page=opml HTTP/1.1\r\nHost: a\r\n"
    "Content-Type: application/x-www-form-urlencoded\r\n";

// One whole answer on a kept-alive connection: its head and Content-Length bytes of body.
std::string ReadAnswer(int fd) {
  std::string received;
  char block[4096];
  for (;;) {
    const size_t end = received.find("\r\n\r\n");
    if (end != std::string::npos) {
      const size_t length = received.find("Content-Length: ");
      if (length != std::string::npos &&
          received.size() >= end + 4 + std::strtoul(received.c_str() + length + 16, nullptr, 10)) {
        return received;
      }
    }
    const ssize_t n = recv(fd, block, sizeof block, 0);
    if (n <= 0) {
      return received;
    }
    received.append(block, static_cast<size_t>(n));
  }
}

// Sends `trickle` one byte at a time, a byte each time a tenth of a second passes without a word
// from the server, until the server answers or closes (true), or two minutes of bytes are sent.
bool TrickleUntilTheServerActs(int fd, const std::string& trickle) {
  constexpr int kMostBytes = 1200;
  for (int i = 0; i < kMostBytes; ++i) {
    pollfd peer{fd, POLLIN, 0};
    if (poll(&peer, 1, 100) != 0 || send(fd, &trickle[i % trickle.size()], 1, MSG_NOSIGNAL) != 1) {
      return true;
    }
  }
  return false;
}

// With no silence limit at all, only the deadlines end these requests; each connection is closed
// without an answer to the request that came too slowly.
TEST(SlowClientsTest, SlowHeadsAndBodiesAreCutAtTheirDeadline) {
  server::ServerOptions options = TestOptions();
  options.header_timeout = 0;
  options.idle_timeout = 0;
  options.head_deadline = 1s;
  options.body_deadline = 2s;
  ServerHarness server(options);
  const struct {
    const char* name;
    std::string answered_first;  // a request answered before the slow one, on the same connection
    std::string sent_at_once;
    std::string trickled;
  } cases[] = {
      {"a head", "", "GET /index.php HTTP/1.1\r\nHost: a\r\nX-Slow: ", "a"},
      {"a form's body", "", kFormHead + "Content-Length: 60000\r\n\r\nfeed=", "a"},
      {"the next head on a kept-alive connection", "GET /index.php HTTP/1.1\r\nHost: a\r\n\r\n",
       "GET /index.php HTTP/1.1\r\nX-Slow: ", "a"},
  };
  for (const auto& c : cases) {
    const int fd = ConnectFrom("127.0.0.2", server.Server().Port());
    ASSERT_GE(fd, 0);
    if (!c.answered_first.empty()) {
      send(fd, c.answered_first.data(), c.answered_first.size(), MSG_NOSIGNAL);
      EXPECT_EQ(StatusOf(ReadAnswer(fd)), 200) << c.name;
    }
    send(fd, c.sent_at_once.data(), c.sent_at_once.size(), MSG_NOSIGNAL);
    EXPECT_TRUE(TrickleUntilTheServerActs(fd, c.trickled)) << c.name << ": never cut";
    std::string received;
    EXPECT_TRUE(ReadUntilClosed(fd, &received)) << c.name;
    EXPECT_EQ(received, "") << c.name;
    close(fd);
  }
}

// A request announcing a body that no route reads, or a form body the form cannot take, is
// answered at once from its head, and the connection closed without reading the body.
TEST(SlowClientsTest, BodiesAreRefusedUnreadWhereNoRouteReadsThem) {
  ServerHarness server(TestOptions());
  const struct {
    std::string head;
    int status;
  } cases[] = {
      {"GET /index.php HTTP/1.1\r\nHost: a\r\nContent-Length: 100000000\r\n", 413},
      {"HEAD /index.php HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\n", 413},
      {"GET /core.php?http://127.0.0.1/f HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n",
       413},
      {"POST /core.php?http://127.0.0.1/f HTTP/1.1\r\nHost: a\r\nContent-Length: 10\r\n", 405},
      {kFormHead + "Content-Length: 100000000\r\n", 413},
      {kFormHead + "Transfer-Encoding: chunked\r\n", 411},
  };
  for (const auto& c : cases) {
    const int fd = ConnectFrom("127.0.0.2", server.Server().Port());
    ASSERT_GE(fd, 0);
    const std::string head = c.head + "\r\n";
    send(fd, head.data(), head.size(), MSG_NOSIGNAL);
    std::string received;
    EXPECT_TRUE(ReadUntilClosed(fd, &received)) << c.head;
    EXPECT_EQ(StatusOf(received), c.status) << c.head << received;
    close(fd);
  }
  // A length of zero is no body.
  EXPECT_EQ(server.Get("/index.php", {"Content-Length: 0"}).status, 200);
}

// A connection that has had one request answered and stays open.
int KeptAlive(const char* from, unsigned short port) {
  const int fd = ConnectFrom(from, port);
  const std::string request = "GET /index.php HTTP/1.1\r\nHost: a\r\n\r\n";
  if (fd >= 0) {
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    EXPECT_EQ(StatusOf(ReadAnswer(fd)), 200);
  }
  return fd;
}

// Every slot taken, six of them by one address: a further connection from that address is
// refused, and a reader from a third address is served in the place of the oldest connection of
// the address holding most. The others are all still served.
TEST(SlowClientsTest, AFullServerMakesRoomForAnotherAddress) {
  server::ServerOptions options = TestOptions();
  options.max_connections = 8;
  options.max_per_address = 8;
  options.header_timeout = 0;
  options.idle_timeout = 0;
  options.head_deadline = 0s;  // nothing but the lack of room closes a connection here
  ServerHarness server(options);
  std::vector<int> greedy;
  for (int i = 0; i < 6; ++i) {
    greedy.push_back(KeptAlive("127.0.0.2", server.Server().Port()));
  }
  const std::vector<int> modest = {KeptAlive("127.0.0.3", server.Server().Port()),
                                   KeptAlive("127.0.0.3", server.Server().Port())};

  // The address holding most gains nothing by taking one of its own connections' place.
  const int one_more = SendFrom("127.0.0.2", server.Server().Port(), "/index.php");
  std::string received;
  EXPECT_TRUE(ReadUntilClosed(one_more, &received));
  EXPECT_EQ(received, "");
  close(one_more);

  EXPECT_EQ(server.Get("/index.php").status, 200);

  EXPECT_TRUE(ReadUntilClosed(greedy.front(), &received));
  EXPECT_EQ(received, "");
  const std::string request = "GET /index.php HTTP/1.1\r\nHost: a\r\n\r\n";
  for (const std::vector<int>& kept :
       {std::vector<int>(greedy.begin() + 1, greedy.end()), modest}) {
    for (int fd : kept) {
      send(fd, request.data(), request.size(), MSG_NOSIGNAL);
      EXPECT_EQ(StatusOf(ReadAnswer(fd)), 200);
    }
  }
  for (int fd : greedy) {
    close(fd);
  }
  for (int fd : modest) {
    close(fd);
  }
}

}  // namespace
}  // namespace lentix::test
