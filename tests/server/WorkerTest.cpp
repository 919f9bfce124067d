// Conversions in worker processes: a document that loops, blows up or whose worker dies costs that
// feed alone, answered with the reason, and the next feed gets a new worker.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <new>
#include <vector>

#include "HeldWorker.h"
#include "ServerHarness.h"
#include "TestPublisher.h"
#include "server/worker/Sanitizers.h"
#include "server/worker/WorkerPool.h"

namespace lentix::test {
namespace {

using namespace std::chrono_literals;

std::string RssWithDescription(const std::string& description) {
  return "<rss version=\"2.0\"><channel><title>T</title><item><title>Item</title><description>" +
         description + "</description></item></channel></rss>";
}

// A paragraph with `count` attributes: the HTML parser's work grows with their square.
std::string SlowFeed(int count) {
  std::string paragraph = "<p";
  for (int i = 0; i < count; ++i) {
    paragraph += " a" + std::to_string(i) + "=\"\"";
  }
  return RssWithDescription("<![CDATA[" + paragraph + ">text</p>]]>");
}

// An Atom text of `lines` lines: each line break becomes an element of its own.
std::string ManyLinesFeed(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    text += "a\n";
  }
  return "<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>T</title><entry><title>E</title>"
         "<content type=\"text\">" +
         text + "</content></entry></feed>";
}

std::string Repeat(const std::string& piece, int count) {
  std::string out;
  out.reserve(piece.size() * count);
  for (int i = 0; i < count; ++i) {
    out += piece;
  }
  return out;
}

// Options with one worker, so that the feed after a failure needs a new one.
server::ServerOptions OneWorker() {
  server::ServerOptions options = TestOptions();
  options.service.workers.count = 1;
  return options;
}

TEST(WorkerTest, AHostileFeedCostsItselfAloneAndTheNextFeedIsServed) {
  struct Case {
    const char* name;
    std::string body;
    std::function<void(server::ServiceOptions&)> limit;
    long status;
    const char* reason;
  } cases[] = {
      // Each "<x>" opens an element, "</>" is no end tag: once deep enough to overflow the HTML
      // parser's stack, now read as flat text.
      {"nesting hidden by </>", RssWithDescription(Repeat("&lt;x&gt;&lt;/&gt;", 300'000)),
       [](server::ServiceOptions&) {}, 200, ""},
      // End tags of elements not open close nothing.
      {"nesting hidden by stray end tags",
       RssWithDescription(Repeat("&lt;span&gt;&lt;/abbr&gt;", 80'000)),
       [](server::ServiceOptions&) {}, 200, ""},
      {"past the wall deadline", SlowFeed(100'000),
       [](server::ServiceOptions& o) { o.conversion_timeout = 200ms; }, 502,
       "the conversion was stopped: it took too long"},
      {"past the CPU limit", SlowFeed(100'000),
       [](server::ServiceOptions& o) {
         o.conversion_timeout = 10min;
         o.workers.cpu_seconds = 1;
       },
       502, "the conversion was stopped: it took too long"},
      {"past the address space", ManyLinesFeed(500'000),
       [](server::ServiceOptions& o) {
         o.conversion_timeout = 10min;
         o.workers.address_space = 96 << 20;
       },
       502, "the conversion was stopped: it used too much memory"},
      // 400 KB that take some 80 MiB: within the worker's limit, past what a feed of its size
      // may take.
      {"past its feed's own address space", ManyLinesFeed(200'000),
       [](server::ServiceOptions& o) { o.conversion_timeout = 10min; }, 502,
       "the conversion was stopped: it used too much memory"},
  };
  TestPublisher publisher;
  Route good;
  good.body = RssWithDescription("fine");
  publisher.Serve("/good", good);
  for (Case& c : cases) {
    if (server::kSanitizedBuild && std::string(c.name).find("address space") != std::string::npos) {
      continue;  // sanitizer runtimes need more address space than any limit could leave
    }
    SCOPED_TRACE(c.name);
    Route hostile;
    hostile.body = std::move(c.body);
    publisher.Serve("/hostile", hostile);
    server::ServerOptions options = OneWorker();
    c.limit(options.service);
    ServerHarness server(options);
    const HttpReply reply = server.GetFeed(publisher.Url("/hostile"));
    EXPECT_EQ(reply.status, c.status) << reply.body;
    EXPECT_NE(reply.body.find(c.reason), std::string::npos) << reply.body;
    EXPECT_EQ(server.GetFeed(publisher.Url("/good")).status, 200);
  }
}

TEST(WorkerTest, AWorkerKilledMidConversionCostsItsFeedAlone) {
  TestPublisher publisher;
  Route slow;
  slow.body = SlowFeed(100'000);
  publisher.Serve("/slow", slow);
  Route good;
  good.body = RssWithDescription("fine");
  publisher.Serve("/good", good);
  server::ServerOptions options = OneWorker();
  options.service.conversion_timeout = 10min;
  std::atomic<int> killed = 0;
  options.service.workers.on_feed_sent = [&](pid_t worker) {
    if (killed++ == 0) {
      kill(worker, SIGKILL);
    }
  };
  ServerHarness server(options);
  const HttpReply reply = server.GetFeed(publisher.Url("/slow"));
  EXPECT_EQ(reply.status, 502);
  EXPECT_NE(reply.body.find("the conversion was stopped: it crashed (signal 9"), std::string::npos)
      << reply.body;
  EXPECT_EQ(server.GetFeed(publisher.Url("/good")).status, 200);
}

// A worker that cannot be started is that conversion's outcome, with its cause, and gives its
// place back: the next conversion tries again instead of finding every worker busy.
TEST(WorkerTest, AWorkerThatCannotStartAnswersUnavailableWithTheCause) {
  server::WorkerOptions options;
  options.program = "/nonexistent/lentix-convert";
  options.count = 1;
  server::WorkerPool pool(options);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const server::PooledConversion out = pool.Convert(RssWithDescription("d"), "", false, 0ms, 10s);
    EXPECT_EQ(out.end, server::ConversionEnd::Unavailable);
    EXPECT_EQ(out.error,
              "the conversion worker /nonexistent/lentix-convert could not be started: No such "
              "file or directory");
  }
}

// However a conversion ends, an exception included, its place in the pool is given back.
TEST(WorkerTest, AConversionThatThrowsGivesItsPlaceBack) {
  server::WorkerOptions options;
  options.program = LENTIX_CONVERT_BINARY;
  options.count = 1;
  options.small_feed = 0;
  std::atomic<int> sent = 0;
  options.on_feed_sent = [&](pid_t) {
    if (sent++ == 0) {
      throw std::bad_alloc();
    }
  };
  server::WorkerPool pool(options);
  EXPECT_THROW(pool.Convert(RssWithDescription("d"), "", false, 0ms, 10s), std::bad_alloc);
  const server::PooledConversion next = pool.Convert(RssWithDescription("d"), "", false, 0ms, 10s);
  EXPECT_EQ(next.end, server::ConversionEnd::Converted) << next.error;
}

// The workers the server sent feeds to, in order.
class SentTo {
 public:
  void Watch(server::WorkerOptions& options) {
    options.on_feed_sent = [this](pid_t worker) {
      std::lock_guard lock(mutex_);
      pids_.push_back(worker);
    };
  }
  std::vector<pid_t> Pids() {
    std::lock_guard lock(mutex_);
    return pids_;
  }

 private:
  std::mutex mutex_;
  std::vector<pid_t> pids_;
};

// A worker may have been taken over by what it read: an answer it could not have made costs its
// feed alone, and the next feed goes to a new worker.
TEST(WorkerTest, AnAnswerNoWorkerSendsCostsItsFeedAloneAndRetiresTheWorker) {
  const struct {
    const char* marker;
    const char* fault;
  } cases[] = {
      {"lentix-answer-not-gzip", "its reply is no gzip member it could have made"},
      {"lentix-answer-lying-trailer", "its reply is no gzip member it could have made"},
      {"lentix-answer-other-feed", "its reply is no reply document for this feed"},
      {"lentix-answer-many-items", "it counts more items than its reply holds"},
      {"lentix-answer-error-with-items", "it gives a title or items with no reply"},
      {"lentix-answer-long-error", "its error is longer than"},
  };
  TestPublisher publisher;
  server::ServerOptions options = OneWorker();
  options.service.workers.program = LENTIX_HOSTILE_CONVERT_BINARY;
  SentTo sent;
  sent.Watch(options.service.workers);
  ServerHarness server(options);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.marker);
    Route hostile;
    hostile.body = RssWithDescription(c.marker);
    publisher.Serve(std::string("/") + c.marker, hostile);
    Route good;
    good.body = RssWithDescription("fine");
    publisher.Serve(std::string("/after-") + c.marker, good);
    const HttpReply reply = server.GetFeed(publisher.Url(std::string("/") + c.marker));
    EXPECT_EQ(reply.status, 502) << reply.body;
    EXPECT_NE(reply.body.find(std::string("the conversion was stopped: it sent an answer no worker "
                                          "sends: ") +
                              c.fault),
              std::string::npos)
        << reply.body;
    EXPECT_EQ(server.GetFeed(publisher.Url(std::string("/after-") + c.marker)).status, 200);
    const std::vector<pid_t> pids = sent.Pids();
    ASSERT_GE(pids.size(), 2u);
    EXPECT_NE(pids[pids.size() - 2], pids.back()) << "the worker that misbehaved was kept";
  }
}

// A worker that keeps computing once it has answered is not idle: the next feed gets a new one
// with its own CPU, not the busy one and its spent CPU.
TEST(WorkerTest, AWorkerBusyAfterItsAnswerIsNotReused) {
  if (server::kSanitizedBuild) {
    GTEST_SKIP() << "a sanitizer runtime's address space is too large for any worker to be kept";
  }
  HeldWorker folder(LENTIX_HOSTILE_CONVERT_BINARY);
  TestPublisher publisher;
  Route busy;
  busy.body = RssWithDescription("lentix-answer-busy");
  publisher.Serve("/busy", busy);
  Route good;
  good.body = RssWithDescription("fine");
  publisher.Serve("/good", good);
  server::ServerOptions options = OneWorker();
  options.service.workers.program = folder.Program();
  SentTo sent;
  sent.Watch(options.service.workers);
  ServerHarness server(options);
  EXPECT_EQ(server.GetFeed(publisher.Url("/busy")).status, 200);
  ASSERT_TRUE(folder.WaitHeld()) << "the worker did not keep computing";
  const HttpReply next = server.GetFeed(publisher.Url("/good"));
  EXPECT_EQ(next.status, 200) << next.body;
  const std::vector<pid_t> pids = sent.Pids();
  ASSERT_EQ(pids.size(), 2u);
  EXPECT_NE(pids[0], pids[1]);
  EXPECT_NE(kill(pids[0], 0), 0) << "the busy worker is still there";
}

}  // namespace
}  // namespace lentix::test
