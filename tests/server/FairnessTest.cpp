// Hostile clients share the server's threads, its queue and the readers of one fetch with everyone
// else: a polite reader is still served while they hold what they may.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <mutex>

#include "EventCount.h"
#include "HeldWorker.h"
#include "ManualClock.h"
#include "ServerHarness.h"
#include "SilentPublisher.h"
#include "TestPublisher.h"
#include "server/worker/WorkerPool.h"

namespace lentix::test {
namespace {

using namespace std::chrono_literals;

const char* const kFeed =
    "<rss version=\"2.0\"><channel><title>T</title><item><title>I</title>"
    "<description>D</description></item></channel></rss>";

Route HeldRoute(const std::shared_ptr<Gate>& gate) {
  Route route;
  route.body = kFeed;
  route.gate = gate;
  return route;
}

// Serves kFeed on "/plain", for the polite reader.
void ServePlain(TestPublisher& publisher) {
  Route plain;
  plain.body = kFeed;
  publisher.Serve("/plain", plain);
}

// Serves "/held" until the gate it returns opens, and "/plain".
std::shared_ptr<Gate> ServeHeldAndPlain(TestPublisher& publisher) {
  auto gate = std::make_shared<Gate>();
  publisher.Serve("/held", HeldRoute(gate));
  ServePlain(publisher);
  return gate;
}

// Serves on "/held" a document whose conversion the held worker keeps under way, padded by
// `padding` bytes, and "/plain". The size of the held document.
size_t ServeHeldConversionAndPlain(TestPublisher& publisher, size_t padding = 0) {
  Route held;
  held.body = HeldDocument();
  held.body.insert(held.body.find("Body"), std::string(padding, 'x'));
  publisher.Serve("/held", held);
  ServePlain(publisher);
  return held.body.size();
}

// A connection from 127.0.0.2 whose request for "/held" the publisher has received.
int HoldFetch(ServerHarness& server, const TestPublisher& publisher) {
  const int holder =
      SendFrom("127.0.0.2", server.Server().Port(), "/core.php?" + publisher.Url("/held"));
  EXPECT_TRUE(publisher.WaitForRequests("/held", 1));
  return holder;
}

// Reads the answers of the connections that answer until `count` have; their status codes.
// Those read are closed and taken out of `open`.
std::vector<int> FirstAnswers(std::vector<int>& open, size_t count) {
  std::vector<int> statuses;
  while (statuses.size() < count) {
    std::vector<pollfd> ready;
    for (int fd : open) {
      ready.push_back({fd, POLLIN, 0});
    }
    if (poll(ready.data(), ready.size(), 60'000) <= 0) {
      break;
    }
    for (const pollfd& connection : ready) {
      if (connection.revents != 0) {
        std::string received;
        ReadUntilClosed(connection.fd, &received);
        statuses.push_back(StatusOf(received));
        close(connection.fd);
        std::erase(open, connection.fd);
      }
    }
  }
  return statuses;
}

struct Counts {
  int ok = 0;
  int busy = 0;
};

Counts Count(const std::vector<int>& statuses) {
  Counts counts;
  for (int status : statuses) {
    counts.ok += status == 200 ? 1 : 0;
    counts.busy += status == 503 ? 1 : 0;
  }
  return counts;
}

// Ten requests from one address for feeds that hang: two run, three wait, five are refused at
// once; a reader from another address is served meanwhile.
TEST(FairnessTest, OneAddressHoldsItsShareOfThreadsAndQueue) {
  TestPublisher publisher;
  const auto gate = ServeHeldAndPlain(publisher);
  server::ServerOptions options = TestOptions();
  options.pool = {.threads = 4,
                  .running_per_client = 2,
                  .queued_per_client = 3,
                  .queue_wait = std::chrono::minutes(1)};
  ServerHarness server(options);

  std::vector<int> attacker;
  for (int i = 0; i < 10; ++i) {
    const int fd = SendFrom("127.0.0.2", server.Server().Port(),
                            "/core.php?" + publisher.Url("/held?" + std::to_string(i)));
    ASSERT_GE(fd, 0);
    attacker.push_back(fd);
  }
  const Counts refused = Count(FirstAnswers(attacker, 5));
  EXPECT_EQ(refused.busy, 5);
  ASSERT_TRUE(publisher.WaitForRequests("/held", 2));
  EXPECT_EQ(server.GetFeed(publisher.Url("/plain")).status, 200);
  EXPECT_EQ(publisher.Requests("/held"), 2);

  gate->Open();
  const Counts served = Count(FirstAnswers(attacker, 5));
  EXPECT_EQ(served.ok, 5);
  EXPECT_EQ(publisher.Requests("/held"), 5);
}

// A request that finds no thread within its wait is answered 503; the clock is the test's.
TEST(FairnessTest, ARequestWaitingTooLongForAThreadIsAnswered) {
  TestPublisher publisher;
  const auto gate = ServeHeldAndPlain(publisher);
  ManualClock clock;
  server::ServerOptions options = TestOptions();
  options.service.clock = clock.Function();
  options.pool = {.threads = 1,
                  .running_per_client = 1,
                  .queued_per_client = 8,
                  .queue_wait = std::chrono::seconds(10)};
  ServerHarness server(options);
  std::vector<int> holder = {HoldFetch(server, publisher)};

  auto waiting =
      std::async(std::launch::async, [&] { return server.GetFeed(publisher.Url("/plain")); });
  // Until the request is queued, moving the clock does nothing to it.
  const auto deadline = std::chrono::steady_clock::now() + 1min;
  while (waiting.wait_for(10ms) != std::future_status::ready &&
         std::chrono::steady_clock::now() < deadline) {
    clock.Advance(11s);
  }
  const HttpReply expired = waiting.get();
  EXPECT_EQ(expired.status, 503);
  EXPECT_NE(expired.body.find("no thread was free"), std::string::npos) << expired.body;
  EXPECT_EQ(publisher.Requests("/plain"), 0);

  gate->Open();
  EXPECT_EQ(FirstAnswers(holder, 1), std::vector<int>{200});
}

// Five readers of one feed under way, two may wait for it: the others are told at once.
TEST(FairnessTest, ReadersWaitingOnOneFetchAreCapped) {
  TestPublisher publisher;
  auto gate = std::make_shared<Gate>();
  publisher.Serve("/held", HeldRoute(gate));
  server::ServerOptions options = TestOptions();
  options.service.max_waiters_per_feed = 2;
  ServerHarness server(options);
  std::vector<int> readers;
  for (int i = 0; i < 5; ++i) {
    readers.push_back(
        SendFrom("127.0.0.2", server.Server().Port(), "/core.php?" + publisher.Url("/held")));
    ASSERT_GE(readers.back(), 0);
  }
  EXPECT_EQ(Count(FirstAnswers(readers, 2)).busy, 2);
  gate->Open();
  EXPECT_EQ(Count(FirstAnswers(readers, 3)).ok, 3);
  EXPECT_EQ(publisher.Requests("/held"), 1);
}

// A request whose client closed while it waited for a thread is dropped without a fetch.
TEST(FairnessTest, ARequestWhoseClientLeftIsNotFetched) {
  TestPublisher publisher;
  const auto gate = ServeHeldAndPlain(publisher);
  Route gone;
  gone.body = kFeed;
  publisher.Serve("/gone", gone);
  server::ServerOptions options = TestOptions();
  options.pool.threads = 1;
  options.pool.running_per_client = 1;
  ServerHarness server(options);
  std::vector<int> holder = {HoldFetch(server, publisher)};
  close(SendFrom("127.0.0.3", server.Server().Port(), "/core.php?" + publisher.Url("/gone")));
  auto polite =
      std::async(std::launch::async, [&] { return server.GetFeed(publisher.Url("/plain")); });

  gate->Open();
  EXPECT_EQ(polite.get().status, 200);
  EXPECT_EQ(FirstAnswers(holder, 1), std::vector<int>{200});
  EXPECT_EQ(publisher.Requests("/gone"), 0);
}

// Conversions from one address that would fill the memory budget: the address holds its share, one
// conversion here, and a reader from another address still finds room for its own.
TEST(FairnessTest, OneAddressHoldsItsShareOfTheMemoryBudget) {
  HeldWorker worker;
  TestPublisher publisher;
  ServeHeldConversionAndPlain(publisher);
  server::ServerOptions options = TestOptions();
  server::ServiceOptions& service = options.service;
  service.workers.program = worker.Program();
  service.workers.count = 4;
  // Three conversions fill the budget, and half of it holds one.
  service.workers.address_space = 64 << 20;
  service.memory_budget = 3 * service.workers.address_space + (64 << 10);
  service.limits.max_body_bytes = 64 << 10;
  service.limits.budget_wait = 1min;
  service.conversion_timeout = 10min;
  ServerHarness server(options);

  std::vector<int> attacker;
  for (int i = 0; i < 3; ++i) {
    attacker.push_back(SendFrom("127.0.0.2", server.Server().Port(),
                                "/core.php?" + publisher.Url("/held?" + std::to_string(i))));
    ASSERT_GE(attacker.back(), 0);
  }
  ASSERT_TRUE(publisher.WaitForRequests("/held", 3));
  ASSERT_TRUE(worker.WaitHeld());
  EXPECT_EQ(server.GetFeed(publisher.Url("/plain")).status, 200);
  EXPECT_FALSE(worker.WaitHeld(0ms)) << "a second conversion of the same address was let in";

  worker.Release(3);
  EXPECT_EQ(Count(FirstAnswers(attacker, 3)).ok, 3);
}

// Options under which a fetch that nobody gives up on holds its thread far longer than any wait of
// these tests: only the server's giving up frees it.
server::ServerOptions LongFetchOptions(unsigned threads) {
  server::ServerOptions options = TestOptions();
  options.pool.threads = threads;
  options.pool.running_per_client = threads;
  options.service.limits.connect_timeout_ms = 120'000;
  options.service.limits.total_timeout_ms = 120'000;
  return options;
}

// Readers who all closed their connections: the fetches they started give up at once, whether the
// publisher accepted and stays silent or never completes the connection, and the threads they held
// serve a polite reader.
TEST(FairnessTest, FetchesWhoseReadersAllLeftGiveUpTheirThreads) {
  for (const Silence silence : {Silence::Answerless, Silence::Unaccepting}) {
    SCOPED_TRACE(silence == Silence::Answerless ? "answerless" : "unaccepting");
    SilentPublisher silent(silence);
    TestPublisher publisher;
    ServePlain(publisher);
    ServerHarness server(LongFetchOptions(2));
    const unsigned short port = server.Server().Port();
    std::vector<int> readers = {SendFrom("127.0.0.2", port, "/core.php?" + silent.Url("/a")),
                                SendFrom("127.0.0.3", port, "/core.php?" + silent.Url("/b"))};
    ASSERT_TRUE(silent.WaitForFetches(2));
    for (int fd : readers) {
      close(fd);
    }
    ASSERT_TRUE(silent.WaitUntilAllClosed()) << "a fetch went on with nobody to read it";
    EXPECT_EQ(server.GetFeed(publisher.Url("/plain")).status, 200);
  }
}

// One reader of a shared fetch leaves: the fetch goes on for the other, who gets the feed. A
// sharer who leaves frees its thread at once.
TEST(FairnessTest, ASharedFetchGoesOnForTheReaderWhoStays) {
  for (const bool starter_leaves : {true, false}) {
    SCOPED_TRACE(starter_leaves ? "the starter leaves" : "the sharer leaves");
    SilentPublisher silent(Silence::Answerless);
    TestPublisher publisher;
    ServePlain(publisher);
    server::ServerOptions options = LongFetchOptions(3);
    options.service.max_waiters_per_feed = 1;
    ServerHarness server(options);
    const unsigned short port = server.Server().Port();
    const std::string target = "/core.php?" + silent.Url("/shared");
    const int starter = SendFrom("127.0.0.2", port, target);
    ASSERT_TRUE(silent.WaitForFetches(1));
    // Of two more readers one shares the fetch; the other is told at once that too many wait.
    std::vector<int> others = {SendFrom("127.0.0.3", port, target),
                               SendFrom("127.0.0.4", port, target)};
    ASSERT_EQ(FirstAnswers(others, 1), std::vector<int>{503});
    const int sharer = others.front();
    // The third thread goes to another silent feed: every thread is held.
    const int blocker = SendFrom("127.0.0.5", port, "/core.php?" + silent.Url("/other"));
    ASSERT_TRUE(silent.WaitForFetches(2));

    const int leaver = starter_leaves ? starter : sharer;
    const int stayer = starter_leaves ? sharer : starter;
    const unsigned short leaver_port = LocalPort(leaver);
    close(leaver);
    ASSERT_TRUE(WaitUntilServerSeesClose(port, leaver_port));
    if (!starter_leaves) {
      EXPECT_EQ(server.GetFeed(publisher.Url("/plain")).status, 200);
    }
    ASSERT_TRUE(silent.Answer(0, kFeed));
    ASSERT_TRUE(silent.Answer(1, kFeed));
    std::vector<int> staying = {stayer, blocker};
    EXPECT_EQ(Count(FirstAnswers(staying, 2)).ok, 2);
  }
}

// Options whose conversions run in the held worker, given all the time they need.
server::ServerOptions HeldWorkerOptions(const HeldWorker& worker) {
  server::ServerOptions options = TestOptions();
  options.service.workers.program = worker.Program();
  options.service.workers.count = 2;
  options.service.workers.per_client = 0;  // half the workers
  options.service.limits.budget_wait = 1min;
  options.service.conversion_timeout = 10min;
  return options;
}

// Requests for `path` from one address each; their connections.
std::vector<int> FromAddresses(int port, const std::string& url,
                               const std::vector<std::string>& addresses) {
  std::vector<int> connections;
  for (size_t i = 0; i < addresses.size(); ++i) {
    connections.push_back(
        SendFrom(addresses[i].c_str(), port, "/core.php?" + url + "?" + std::to_string(i)));
  }
  return connections;
}

// Big feeds from two addresses hold both workers and most of the budget: a small feed from a
// third still has room, its charge scaled to its size, and a worker kept for small feeds.
TEST(FairnessTest, ASmallFeedIsConvertedWhileBigOnesHoldTheWorkers) {
  HeldWorker worker;
  TestPublisher publisher;
  const size_t held_size = ServeHeldConversionAndPlain(publisher, 256 << 10);
  server::ServerOptions options = HeldWorkerOptions(worker);
  server::WorkerOptions& workers = options.service.workers;
  // A feed of 128 KiB may take the worker's whole address space.
  workers.bytes_per_body_byte = 1024;
  ASSERT_EQ(server::ConversionBytes(workers, held_size), workers.address_space);
  // Room for the two big ones and half a worker: a small feed's conversion fits, one charged a
  // whole worker would not.
  options.service.memory_budget =
      2 * (held_size + workers.address_space) + workers.address_space / 2;
  ServerHarness server(options);

  std::vector<int> big =
      FromAddresses(server.Server().Port(), publisher.Url("/held"), {"127.0.0.2", "127.0.0.3"});
  ASSERT_TRUE(worker.WaitHeld());
  ASSERT_TRUE(worker.WaitHeld());
  const HttpReply polite = server.GetFeed(publisher.Url("/plain"));
  EXPECT_EQ(polite.status, 200) << polite.body;

  worker.Release(2);
  EXPECT_EQ(Count(FirstAnswers(big, 2)).ok, 2);
}

// Conversions from one address hold at most half the workers: a reader from another address
// finds one free.
TEST(FairnessTest, OneAddressHoldsItsShareOfTheWorkers) {
  HeldWorker worker;
  TestPublisher publisher;
  ServeHeldConversionAndPlain(publisher);
  server::ServerOptions options = HeldWorkerOptions(worker);
  options.service.workers.small_feed = 0;  // no worker kept for small feeds: the share alone
  ServerHarness server(options);

  std::vector<int> attacker =
      FromAddresses(server.Server().Port(), publisher.Url("/held"), {"127.0.0.2", "127.0.0.2"});
  ASSERT_TRUE(publisher.WaitForRequests("/held", 2));
  ASSERT_TRUE(worker.WaitHeld());
  const HttpReply polite = server.GetFeed(publisher.Url("/plain"));
  EXPECT_EQ(polite.status, 200) << polite.body;

  worker.Release(2);
  EXPECT_EQ(Count(FirstAnswers(attacker, 2)).ok, 2);
}

// Conversions waiting for a worker hold their feeds alone, not what a worker may use: with room
// for two conversions, several wait while one runs, and another address's fetch still finds room.
TEST(FairnessTest, ConversionsWaitingForAWorkerHoldNoBudget) {
  HeldWorker worker;
  EventCount queued;
  TestPublisher publisher;
  const size_t held_size = ServeHeldConversionAndPlain(publisher);
  server::ServerOptions options = HeldWorkerOptions(worker);
  server::WorkerOptions& workers = options.service.workers;
  workers.count = 1;
  workers.small_feed = 0;  // one worker for all
  workers.on_queued = queued.Hook();
  options.service.memory_budget =
      2 * (held_size + server::ConversionBytes(workers, held_size)) + (64 << 10);
  ServerHarness server(options);

  std::vector<int> readers = FromAddresses(server.Server().Port(), publisher.Url("/held"),
                                           {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"});
  EXPECT_TRUE(worker.WaitHeld());
  EXPECT_TRUE(queued.WaitFor(3)) << "conversions did not reach the line";
  auto polite =
      std::async(std::launch::async, [&] { return server.GetFeed(publisher.Url("/plain")); });
  EXPECT_TRUE(queued.WaitFor(4)) << "the polite reader's fetch found no room";

  worker.Release(4);
  const HttpReply served = polite.get();
  EXPECT_EQ(served.status, 200) << served.body;
  EXPECT_EQ(Count(FirstAnswers(readers, 4)).ok, 4);
}

// Medium feeds (0.9 MB) from many addresses: one converts, the others wait for the worker. A
// small feed from another address takes the worker kept for small feeds at once, and the budget
// has room for it, which the waiting feeds would fill were they charged while they wait.
TEST(FairnessTest, ASmallFeedIsConvertedWhileManyAddressesMediumFeedsWait) {
  HeldWorker worker;
  EventCount queued;
  TestPublisher publisher;
  const size_t held_size = ServeHeldConversionAndPlain(publisher, 900'000);
  server::ServerOptions options = HeldWorkerOptions(worker);
  server::WorkerOptions& workers = options.service.workers;
  workers.count = 1;
  workers.on_queued = queued.Hook();
  options.service.memory_budget = 3 * (held_size + server::ConversionBytes(workers, held_size));
  ServerHarness server(options);

  const std::vector<std::string> addresses = {"127.0.0.2", "127.0.0.3", "127.0.0.4",
                                              "127.0.0.5", "127.0.0.6", "127.0.0.7"};
  std::vector<int> medium =
      FromAddresses(server.Server().Port(), publisher.Url("/held"), addresses);
  EXPECT_TRUE(worker.WaitHeld());
  EXPECT_TRUE(queued.WaitFor(static_cast<int>(addresses.size()) - 1));
  const HttpReply polite = server.GetFeed(publisher.Url("/plain"));
  EXPECT_EQ(polite.status, 200) << polite.body;

  worker.Release(static_cast<int>(addresses.size()));
  EXPECT_EQ(Count(FirstAnswers(medium, addresses.size())).ok, static_cast<int>(addresses.size()));
}

// The client a test thread converts for, for the seams the pool calls on that thread.
thread_local std::string converting_for;

// Conversions waiting for the one worker get it in turn: clients in the order they came, and a
// client's second conversion behind the clients that came meanwhile.
TEST(FairnessTest, ConversionsWaitingForAWorkerAreServedInTurn) {
  HeldWorker worker;
  EventCount queued;
  std::mutex mutex;
  std::vector<std::string> started;
  server::WorkerOptions options;
  options.program = worker.Program();
  options.count = 1;
  options.small_feed = 0;
  options.per_client = 1;
  options.on_queued = queued.Hook();
  options.on_feed_sent = [&](pid_t) {
    std::lock_guard lock(mutex);
    started.push_back(converting_for);
  };
  server::WorkerPool pool(options);
  std::vector<std::future<server::PooledConversion>> conversions;
  const auto convert = [&](const std::string& client) {
    conversions.push_back(std::async(std::launch::async, [&pool, client] {
      converting_for = client;
      return pool.Convert(HeldDocument(), "", false, 10min, 10min, client);
    }));
  };

  convert("a");
  EXPECT_TRUE(worker.WaitHeld());
  const std::vector<std::string> waiting = {"b", "b", "c", "d"};
  for (size_t i = 0; i < waiting.size(); ++i) {
    convert(waiting[i]);
    EXPECT_TRUE(queued.WaitFor(static_cast<int>(i) + 1));
  }
  for (size_t i = 0; i < waiting.size(); ++i) {
    worker.Release();
    EXPECT_TRUE(worker.WaitHeld());
  }
  worker.Release();
  for (auto& conversion : conversions) {
    const server::PooledConversion out = conversion.get();
    EXPECT_EQ(out.end, server::ConversionEnd::Converted) << out.error;
  }
  EXPECT_EQ(started, (std::vector<std::string>{"a", "b", "c", "d", "b"}));
}

}  // namespace
}  // namespace lentix::test
