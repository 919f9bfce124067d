// The head of core.php replies, byte for byte: readers get the status line and Content-Length and
// nothing else; the cache tier asks for the validators. The reader's own request and response
// parser read such replies.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <iostream>

#include "ServerHarness.h"
#include "TestPublisher.h"
#include "net/HttpResponseParser.h"
#include "net/RequestUrl.h"

namespace lentix::test {
namespace {

const char* const kFeed =
    "<rss version=\"2.0\"><channel><title>T</title><item><title>One</title><description>Body"
    "</description></item></channel></rss>";

// Sends the request bytes on a new connection and returns every byte of the one reply, read
// until its Content-Length is complete.
std::string Exchange(unsigned short port, const std::string& request) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(port);
  server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const timeval minute{60, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &minute, sizeof minute);
  std::string received;
  if (connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0 &&
      send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
          static_cast<ssize_t>(request.size())) {
    HttpResponseParser parser;
    char block[4096];
    while (!parser.Complete()) {
      const ssize_t n = recv(fd, block, sizeof block, 0);
      if (n <= 0) {
        break;
      }
      received.append(block, static_cast<size_t>(n));
      parser.Feed(std::string_view(block, static_cast<size_t>(n)));
    }
  }
  close(fd);
  return received;
}

std::string HeadOf(const std::string& reply) { return reply.substr(0, reply.find("\r\n\r\n") + 4); }

TEST(ReplyHeadTest, ReadersGetTheSmallestHeadAndReadTheReply) {
  TestPublisher publisher;
  Route feed;
  feed.body = kFeed;
  publisher.Serve("/feed", feed);
  ServerHarness server(TestOptions());
  const std::string server_url = "http://127.0.0.1:" + std::to_string(server.Server().Port());
  const std::string request =
      RequestBytes(SplitRequestUrl(BuildRequestUrl(server_url, publisher.Url("/feed"))));

  for (int round = 0; round < 2; ++round) {  // fetched, then from the cache
    const std::string reply = Exchange(server.Server().Port(), request);
    const std::string head = HeadOf(reply);
    const std::string body = reply.substr(head.size());
    // "L: 1": the server can build repeat downloads (docs/protocol.md).
    EXPECT_EQ(head, "HTTP/1.1 200 OK\r\nL: 1\r\nContent-Length: " + std::to_string(body.size()) +
                        "\r\n\r\n");
    // The reader's parser, fed all at once and byte by byte.
    for (size_t piece : {reply.size(), size_t{1}}) {
      HttpResponseParser parser;
      std::string parsed;
      for (size_t at = 0; at < reply.size(); at += piece) {
        parsed += parser.Feed(std::string_view(reply).substr(at, piece));
      }
      EXPECT_TRUE(parser.Complete());
      EXPECT_EQ(parser.StatusCode(), 200);
      EXPECT_EQ(parser.ContentLength(), body.size());
      EXPECT_EQ(ReadAsReader(parsed).items,
                (std::vector<std::pair<std::string, std::string>>{{"One", "Body"}}));
    }
    std::cout << "reader's head: " << head.size() << " bytes for a " << body.size()
              << "-byte reply\n";
  }

  // Failures too: the reason is the whole body.
  const std::string failed = Exchange(
      server.Server().Port(),
      RequestBytes(SplitRequestUrl(BuildRequestUrl(server_url, publisher.Url("/missing")))));
  EXPECT_TRUE(failed.starts_with("HTTP/1.1 502 Bad Gateway\r\nContent-Length: ")) << failed;
  EXPECT_EQ(HeadOf(failed).find("Content-Type"), std::string::npos) << failed;
}

TEST(ReplyHeadTest, TheCacheTierGetsTheValidators) {
  TestPublisher publisher;
  Route feed;
  feed.body = kFeed;
  publisher.Serve("/feed", feed);
  ServerHarness server(TestOptions(), Asker::CacheTier);
  const HttpReply reply = server.GetFeed(publisher.Url("/feed"));
  EXPECT_EQ(reply.status, 200);
  for (const char* name : {"date", "content-type", "cache-control", "etag", "last-modified"}) {
    EXPECT_NE(reply.Header(name), "") << name;
  }
  EXPECT_EQ(reply.content_type, "application/gzip");
}

}  // namespace
}  // namespace lentix::test
