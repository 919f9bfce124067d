// The test server itself, driven by a plain blocking socket client.
#include "support/TestHttpServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace lentix::test {
namespace {

// A blocking IPv4 client on the loopback address. It owns its socket, which is closed once, in
// Close or in the destructor.
class RawClient {
 public:
  // If socket fails the descriptor is -1, so connect fails and Connected reports false.
  explicit RawClient(int port) : socket_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawClient() { Close(); }

  bool Connected() const { return connected_; }
  // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE that
  // would end the test process; the result is not checked.
  void Send(std::string_view bytes) { send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  // Reads until the server closes; errno of the failed read, 0 after an orderly close.
  int ReadToEnd(std::string& received) {
    char buffer[4096];
    for (;;) {
      const ssize_t n = recv(socket_, buffer, sizeof buffer, 0);
      if (n < 0) {
        return errno;
      }
      if (n == 0) {
        return 0;
      }
      received.append(buffer, static_cast<std::size_t>(n));
    }
  }
  // MSG_WAITALL makes recv wait for all size bytes unless the connection ends first. Any part that
  // is not read stays as zero bytes in the result.
  std::string ReadExactly(std::size_t size) {
    std::string received(size, '\0');
    recv(socket_, received.data(), size, MSG_WAITALL);
    return received;
  }
  void Close() {
    if (socket_ >= 0) {
      close(socket_);
    }
    // Setting -1 keeps the destructor from closing the descriptor a second time after an explicit
    // Close.
    socket_ = -1;
  }

 private:
  int socket_;
  bool connected_ = false;
};

TEST(TestHttpServer, RecordsTheRequestHeadAndSendsTheScriptedPieces) {
  const std::string reply = ReplyWithLength("hello");
  // The reply is sent in pieces with a pause between them, so ReadToEnd has to join several reads.
  // The server still records the request head once, as one string.
  TestHttpServer server(ScriptedReply::Pieces(reply, 4, 1ms));
  RawClient client(server.Port());
  ASSERT_TRUE(client.Connected());
  client.Send("GET /x HTTP/1.1\r\nHost: h\r\n\r\n");
  std::string received;
  EXPECT_EQ(client.ReadToEnd(received), 0);
  EXPECT_EQ(received, reply);
  EXPECT_EQ(server.Requests(), std::vector<std::string>{"GET /x HTTP/1.1\r\nHost: h\r\n\r\n"});
  EXPECT_EQ(server.Address(), "http://127.0.0.1:" + std::to_string(server.Port()) + "/");
}

TEST(TestHttpServer, AnswersConnectionsWithTheirOwnReplies) {
  TestHttpServer server({ScriptedReply::Whole("first"), ScriptedReply::Whole("second")});
  // The third connection gets "second" again: once the script runs out, its last reply is reused.
  for (const char* expected : {"first", "second", "second"}) {
    RawClient client(server.Port());
    client.Send("GET / HTTP/1.1\r\n\r\n");
    std::string received;
    client.ReadToEnd(received);
    EXPECT_EQ(received, expected);
  }
  // Each of the three connections counts as one request.
  EXPECT_TRUE(server.WaitForRequests(3));
}

TEST(TestHttpServer, ResetsTheConnection) {
  TestHttpServer server(ScriptedReply::Whole("partial", ReplyEnd::Reset));
  RawClient client(server.Port());
  client.Send("GET / HTTP/1.1\r\n\r\n");
  std::string received;
  // A reset shows up as recv failing with ECONNRESET, not as the orderly close that returns 0.
  EXPECT_EQ(client.ReadToEnd(received), ECONNRESET);
}

TEST(TestHttpServer, NoticesWhenTheClientLeavesAStall) {
  TestHttpServer server(ScriptedReply::Whole("stall", ReplyEnd::Stall));
  RawClient client(server.Port());
  client.Send("GET / HTTP/1.1\r\n\r\n");
  // Reading exactly five bytes avoids waiting for an end that the stalled server never sends.
  EXPECT_EQ(client.ReadExactly(5), "stall");
  client.Close();
  EXPECT_TRUE(server.WaitForClientCloses(1));
}

TEST(TestHttpServer, EndsStallsWhenDestroyed) {
  auto server = std::make_unique<TestHttpServer>(ScriptedReply::Whole("x", ReplyEnd::Stall));
  RawClient client(server->Port());
  client.Send("GET / HTTP/1.1\r\n\r\n");
  EXPECT_EQ(client.ReadExactly(1), "x");
  // Destroying the server must close the stalled connection. ReadToEnd then returns instead of
  // blocking, with no bytes beyond the one already read.
  server.reset();
  std::string received;
  client.ReadToEnd(received);
  EXPECT_EQ(received, "");
}

// RefusedPort gives a port nothing listens on, so connect fails.
TEST(TestHttpServer, RefusedPortRefuses) { EXPECT_FALSE(RawClient(RefusedPort()).Connected()); }

}  // namespace
}  // namespace lentix::test
