// The home page, the manager page and the OPML download, over HTTP.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "ServerHarness.h"
#include "TestPublisher.h"
#include "feedlist/Opml.h"
#include "server/http/ManagerPageCache.h"
#include "server/http/Pages.h"
#include "xml/XmlDocument.h"

namespace lentix::test {
namespace {

TEST(PagesTest, PagesShowTheServedFeedsEscapedAndExportThemAsOpml) {
  TestPublisher publisher;
  Route hostile;
  hostile.body =
      "<rss><channel><title>&lt;b&gt;\"Quotes\" &amp;amp; "
      "&lt;i&gt;tags&lt;/i&gt;&lt;/b&gt;</title><item><title>T"
      "</title><description>D</description></item></channel></rss>";
  publisher.Serve("/a", hostile);
  Route plain;
  plain.body = "<rss><channel><title>Plain</title><item><title>T</title></item></channel></rss>";
  publisher.Serve("/b", plain);
  ServerHarness server(TestOptions());
  const std::string quoted_url = publisher.Url("/a?x=\"1\"&y=<script>");
  ASSERT_EQ(server.GetFeed(quoted_url).status, 200);
  ASSERT_EQ(server.GetFeed(publisher.Url("/b")).status, 200);

  const HttpReply home = server.Get("/index.php");
  EXPECT_EQ(home.status, 200);
  EXPECT_EQ(home.content_type, "text/html; charset=utf-8");
  EXPECT_NE(home.body.find("<code>http://127.0.0.1:"), std::string::npos);
  EXPECT_NE(home.body.find("<svg"), std::string::npos);
  // Channel titles are HTML to the reader: shown as their text.
  EXPECT_NE(home.body.find("\"Quotes\" &amp; tags"), std::string::npos);
  EXPECT_EQ(home.body.find("<script"), std::string::npos);

  const HttpReply manager = server.Get("/index.php?page=manager");
  EXPECT_EQ(manager.status, 200);
  EXPECT_EQ(manager.body.find("<script"), std::string::npos);
  EXPECT_NE(manager.body.find("x=&quot;1&quot;&amp;y=&lt;script&gt;"), std::string::npos);

  // The form sends the ticked URLs; the reader's OPML reading must find exactly those.
  const HttpReply opml =
      server.Get("/index.php?page=opml&feed=" + std::string("http%3A%2F%2F127.0.0.1%3A") +
                 std::to_string(publisher.Port()) + "%2Fa%3Fx%3D%221%22%26y%3D%3Cscript%3E");
  EXPECT_EQ(opml.status, 200);
  const std::vector<OpmlFeed> feeds = OpmlFeeds(ParseXml(opml.body));
  EXPECT_EQ(feeds, (std::vector<OpmlFeed>{{"\"Quotes\" & tags", quoted_url}}));
}

std::string FormEscaped(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : text) {
    if (std::isalnum(c) != 0) {
      out += static_cast<char>(c);
    } else {
      out += {'%', kHex[c >> 4], kHex[c & 15]};
    }
  }
  return out;
}

// A whole POST on its own connection; what came back.
std::string Post(unsigned short port, const std::string& target, const std::string& content_type,
                 const std::string& body) {
  const int fd = ConnectFrom("127.0.0.1", port);
  EXPECT_GE(fd, 0);
  const std::string request =
      "POST " + target + " HTTP/1.1\r\nHost: a\r\nContent-Type: " + content_type +
      "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  EXPECT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(request.size()));
  std::string received;
  EXPECT_TRUE(ReadUntilClosed(fd, &received));
  close(fd);
  return received;
}

// The manager page's form posts its ticked feeds: more of them than any request target holds,
// each matched whole against the listed feeds.
TEST(PagesTest, TheOpmlFormSendsEveryTickedFeed) {
  TestPublisher publisher;
  publisher.Serve("/f", OneItemFeed());
  ServerHarness server(TestOptions());
  std::vector<std::string> ticked;
  std::string body;
  for (int i = 0; i < 30; ++i) {
    const std::string url = publisher.Url("/f?" + std::string(2000, 'q') + std::to_string(i));
    ASSERT_EQ(server.GetFeed(url).status, 200);
    if (i % 3 != 0) {
      ticked.push_back(url);
      body += "feed=" + FormEscaped(url) + "&";
    }
  }
  // Neither a URL never served nor one longer than every listed one is in the download.
  body += "feed=" + FormEscaped(publisher.Url("/g")) + "&feed=" + std::string(5000, 'q');
  ASSERT_GT(body.size(), 32u << 10);
  const std::string reply = Post(server.Server().Port(), "/index.php?page=opml",
                                 "application/x-www-form-urlencoded", body);
  ASSERT_TRUE(reply.starts_with("HTTP/1.1 200")) << reply.substr(0, 200);
  std::vector<std::string> listed;
  for (const OpmlFeed& opml : OpmlFeeds(ParseXml(reply.substr(reply.find("\r\n\r\n") + 4)))) {
    listed.push_back(opml.address);
  }
  std::sort(listed.begin(), listed.end());
  std::sort(ticked.begin(), ticked.end());
  EXPECT_EQ(listed, ticked);

  const struct {
    std::string target;
    std::string content_type;
    std::string status_line;
  } refused[] = {
      {"/index.php?page=opml", "text/plain", "HTTP/1.1 400"},
      {"/index.php?page=manager", "application/x-www-form-urlencoded", "HTTP/1.1 405"},
      {"/core.php?" + publisher.Url("/f"), "application/x-www-form-urlencoded", "HTTP/1.1 405"},
  };
  for (const auto& post : refused) {
    const std::string answer =
        Post(server.Server().Port(), post.target, post.content_type, "feed=x");
    EXPECT_TRUE(answer.starts_with(post.status_line)) << post.target << ": " << answer;
  }
}

// Huge titles from many feeds: each kept to its first bytes, whole characters only, and the
// records bounded in bytes; the pages stay small.
TEST(PagesTest, StatisticsStayBounded) {
  TestPublisher publisher;
  Route huge;
  huge.body = "<rss><channel><title>" + std::string(1 << 20, 'x') + "\xc3\xa9" +
              "</title><item><title>T</title></item></channel></rss>";
  publisher.Serve("/huge", huge);
  server::ServerOptions options = TestOptions();
  options.service.cache_bytes = 1 << 20;  // the replies do not stay: only the records do
  ServerHarness server(options);
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(server.GetFeed(publisher.Url("/huge?" + std::to_string(i))).status, 200);
  }
  // Each feed listed once under its title's first bytes.
  const std::string manager = server.Get("/index.php?page=manager").body;
  EXPECT_LT(manager.size(), 100'000u);
  const std::string label =
      "\">" + std::string(server::ServerStats::kMaxTitleBytes, 'x') + "</label>";
  size_t labels = 0;
  for (size_t at = manager.find(label); at != std::string::npos; at = manager.find(label, at + 1)) {
    ++labels;
  }
  EXPECT_EQ(labels, 10u);

  // The records of those replies stay small.
  server::Reply reply;
  reply.channel_title = std::string(1 << 20, 'x');
  server::ServerStats records;
  for (int i = 0; i < 10; ++i) {
    records.CountReply(publisher.Url("/huge?" + std::to_string(i)), reply, 0);
  }
  EXPECT_LE(records.Bytes(), 10 * 1024u);

  // A title cut inside a character keeps the whole characters before it.
  reply.channel_title = std::string(server::ServerStats::kMaxTitleBytes - 1, 'y') + "\xc3\xa9";
  server::ServerStats stats;
  stats.CountReply("u", reply, 0);
  EXPECT_EQ(stats.Feeds()[0].title, std::string(server::ServerStats::kMaxTitleBytes - 1, 'y'));
}

TEST(PagesTest, StatisticsDropTheOldestPastTheirBound) {
  server::ServerStats stats;
  server::Reply reply;
  const std::string long_url(30'000, 'u');
  for (int i = 0; i < 200; ++i) {
    stats.CountReply(long_url + std::to_string(i), reply, 0);
  }
  EXPECT_LE(stats.Bytes(), server::ServerStats::kMaxBytes);
  const std::vector<server::FeedRecord> feeds = stats.Feeds();
  EXPECT_LT(feeds.size(), 200u);
  EXPECT_EQ(feeds.front().url, long_url + "199");
}

// URLs the statistics can hold, long and full of characters to escape: the page stays bounded,
// says what it left out, and is built again only when the listed feeds change.
TEST(PagesTest, TheManagerPageIsBoundedAndBuiltOncePerChange) {
  server::ServerStats stats;
  server::Reply reply;
  std::string escaped_url = "http://a/";
  for (int i = 0; i < 20'000; ++i) {
    escaped_url += "\xe2\x80\xb9&";
  }
  for (int i = 0; i < 60; ++i) {
    stats.CountReply(escaped_url + std::to_string(i), reply, 0);
  }
  server::ManagerPageCache pages(size_t{32} << 20);
  const std::shared_ptr<const std::string> page = pages.Page(stats);
  EXPECT_LT(page->size(), server::kMaxManagerPageBytes + 300'000);
  EXPECT_NE(page->find("more feeds are not listed"), std::string::npos);
  // The newest feed's URL: whole once (the form's value), otherwise cut.
  const std::string whole = "value=\"http://a/\xe2\x80\xb9&amp;";
  EXPECT_NE(page->find(whole), std::string::npos);
  EXPECT_EQ(page->find("&amp;59\""), page->rfind("&amp;59"));

  EXPECT_EQ(pages.Page(stats), page);
  stats.CountReply(escaped_url + "59", reply, 0);  // served again, nothing shown changed
  EXPECT_EQ(pages.Page(stats), page);
  stats.CountReply(escaped_url + "0", reply, 0);
  EXPECT_NE(pages.Page(stats), page);
}

}  // namespace
}  // namespace lentix::test
