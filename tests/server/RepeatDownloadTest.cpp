// Repeat downloads through the real server on loopback and the reader's own download code: every
// copy the reader ends with must be byte for byte the copy a full download gives at that moment.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ServerHarness.h"
#include "TestPublisher.h"
#include "codec/ReplyCodec.h"
#include "config/ProgramFolder.h"
#include "feeds/FeedItemList.h"
#include "feeds/OfflineCopy.h"
#include "feeds/RepeatDownload.h"
#include "feeds/ReplyStore.h"
#include "support/TempDir.h"

namespace lentix::test {
namespace {

// The address in the reader's settings: the same for every instance behind it.
const std::string kServerUrl = "http://lentix.example/";
const std::string kFeedName = "News";

// Item n; n + 100 is item n with its text edited.
std::string Item(int n) {
  const int id = n % 100;
  std::string text = "Report " + std::to_string(id) + ": the council met on day " +
                     std::to_string(id * 7) + " and agreed on the plan for district " +
                     std::to_string(id * 13) + ", which residents had asked for since spring.";
  if (n >= 100) {
    text += " Updated: the vote was postponed.";
  }
  return "<item><title>Story " + std::to_string(id) + "</title><description>" + text +
         "</description></item>";
}

// Items appear in the order given, so a reversed list gives the same items in another order, which
// the reordered case relies on.
std::string Rss(const std::vector<int>& items) {
  std::string rss = "<rss version=\"2.0\"><channel><title>Town</title>";
  for (const int n : items) {
    rss += Item(n);
  }
  return rss + "</channel></rss>";
}

// Both ends are included: Range(1, 12) gives twelve items and Range(0, 12) thirteen, with item 0
// first, as a new story at the top.
std::vector<int> Range(int from, int to) {
  std::vector<int> items;
  for (int n = from; n <= to; ++n) {
    items.push_back(n);
  }
  return items;
}

// A refresh of zero makes each request fetch the publisher again, so a Publish between two
// downloads shows in the very next reply instead of a cached document.
server::ServerOptions AlwaysFetching() {
  server::ServerOptions options = TestOptions();
  options.service.refresh = std::chrono::milliseconds(0);
  return options;
}

enum class Body { Empty, Delta, Full, Gzip };

// Empty is checked first, then the gzip magic bytes; only bodies that are neither are handed to
// ReplyFrameKind to tell a delta from a full frame.
Body KindOf(const std::string& body) {
  if (body.empty()) {
    return Body::Empty;
  }
  if (body.starts_with("\x1f\x8b")) {
    return Body::Gzip;
  }
  return ReplyFrameKind(body) == FrameKind::Delta ? Body::Delta : Body::Full;
}

// The status each body comes with: "unchanged" is 304; a zstd full reply or delta, built for one
// reader's copy, is 226 (IM Used), which no cache stores by its own heuristics.
long StatusFor(Body body) {
  switch (body) {
    case Body::Empty:
      return 304;
    case Body::Delta:
    case Body::Full:
      return 226;
    case Body::Gzip:
      return 200;
  }
  // Reached only for a value outside the enum; no reply has status 0, so the status check would
  // then fail.
  return 0;
}

// The constructor points the program folder at a fresh temporary folder, so the offline copies
// each test writes start empty.
class RepeatDownloadTest : public ::testing::Test {
 protected:
  RepeatDownloadTest() { SetProgramFolder(dir_.Folder()); }

  void Publish(const std::vector<int>& items) {
    Route route;
    route.body = Rss(items);
    publisher_.Serve("/feed", route);
  }

  // The request the reader sends, its reply, and the reader's handling of it up to the stored
  // copy. Returns the body received.
  std::string Download(const ServerHarness& server, const std::string& name = kFeedName) {
    // The line is empty until the reader has seen this server announce that it knows copies; only
    // then does it name its copy, as OldServersAndOldReadersSpeakAsEver checks.
    const std::string line = RepeatHeaderLine(kServerUrl, name);
    std::vector<std::string> headers;
    if (!line.empty()) {
      headers.push_back(line);
    }
    const HttpReply reply = server.Get("/core.php?" + publisher_.Url("/feed"), headers);
    EXPECT_EQ(reply.status, StatusFor(KindOf(reply.body)));
    // A plain request must get 200 with gzip; any request with a repeat line gets 304 or 226.
    EXPECT_EQ(reply.status == 200, line.empty());
    // Only a plain reply carrying the announcement makes the reader remember the server, so later
    // downloads of any feed from it send the line.
    if (line.empty() && AnnouncesKnownDictionary(reply.Header("l"))) {
      RememberServerKnowsCopies(kServerUrl);
    }
    // RepeatDocument turns the reply into the document to store, given whether a line was sent; it
    // throws on a body it cannot read, so nothing is stored then.
    Store(RepeatDocument(static_cast<int>(reply.status), reply.body, !line.empty(), name), name);
    return reply.body;
  }

  void Store(const std::string& document, const std::string& name) {
    FeedItemList items;
    // The size and the item list are not checked; the ASSERT inside this helper ends only Store,
    // not the calling test.
    int fullSize = 0;
    ASSERT_EQ(StoreFeedReply(document, name, fullSize, items).result, FeedReadResult::Ok);
  }

  // The copy a reader without any copy gets from a plain request now.
  std::string FullDownloadCopy(const ServerHarness& server) {
    // Stored under "reference" so the reference copy never overwrites the copy under kFeedName
    // that it is compared with.
    const HttpReply reply = server.Get("/core.php?" + publisher_.Url("/feed"));
    Store(reply.body, "reference");
    return ReadFileBytes(OfflineCopyPath("reference"));
  }

  std::string Copy() { return ReadFileBytes(OfflineCopyPath(kFeedName)); }

  TempDir dir_;
  TestPublisher publisher_;
};

TEST_F(RepeatDownloadTest, TheCopyReadsAsAFullDownload) {
  struct Case {
    const char* name;
    std::vector<int> before;
    std::vector<int> after;
    Body expected;
  };
  // Reversed: 12 down to 1, the same twelve items.
  std::vector<int> reordered = Range(1, 12);
  std::reverse(reordered.begin(), reordered.end());
  std::vector<int> edited = Range(1, 12);
  // The fourth item, item 4, becomes 104, the same story with edited text.
  edited[3] += 100;
  std::vector<int> several = {21, 22, 23};
  // Three new items 21 to 23 on top, then items 5 to 12: items 1 to 4 dropped, the edited one with
  // them.
  several.insert(several.end(), edited.begin() + 4, edited.end());
  const Case cases[] = {
      {"unchanged", Range(1, 12), Range(1, 12), Body::Empty},
      {"one new item", Range(1, 12), Range(0, 12), Body::Delta},
      {"several new items", Range(1, 12), several, Body::Delta},
      {"all items new", Range(1, 12), Range(31, 42), Body::Delta},
      {"items removed", Range(1, 12), Range(1, 6), Body::Delta},
      {"an item edited", Range(1, 12), edited, Body::Delta},
      {"items reordered", Range(1, 12), reordered, Body::Delta},
  };
  ServerHarness server(AlwaysFetching());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts its before download without a copy, so the previous case's after document
    // does not become this case's base.
    std::filesystem::remove(OfflineCopyPath(kFeedName));
    Publish(c.before);
    Download(server);
    Publish(c.after);
    const std::string body = Download(server);
    EXPECT_EQ(KindOf(body), c.expected);
    const std::string full = FullDownloadCopy(server);
    EXPECT_EQ(Copy(), full);
    if (c.expected == Body::Delta) {
      // A delta must cost less than compressing the whole copy, otherwise a full reply would be
      // the cheaper answer.
      EXPECT_LT(body.size(), CompressFull(full).size());
    }
  }
}

TEST_F(RepeatDownloadTest, WhatTheServerCannotBuildOnGetsTheFullReply) {
  enum class Twist { UnknownBase, ServerRestarted, SecondInstance, DamagedCopy };
  struct Case {
    const char* name;
    Twist twist;
  };
  const Case cases[] = {
      {"unknown base", Twist::UnknownBase},
      {"server restarted", Twist::ServerRestarted},
      {"second instance", Twist::SecondInstance},
      {"damaged copy", Twist::DamagedCopy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(OfflineFolder());
    // Held by pointer so the restart case can replace the server with a new one that has kept no
    // copies.
    auto first = std::make_unique<ServerHarness>(AlwaysFetching());
    Publish(Range(1, 8));
    Download(*first);
    const std::string held = Copy();
    std::unique_ptr<ServerHarness> second;
    switch (c.twist) {
      // A copy the server never served: its tag names nothing the server has kept.
      case Twist::UnknownBase:
        WriteFileBytes(OfflineCopyPath(kFeedName),
                       "<Lentix><originalSize>9</originalSize><rss version=\"2.0\"><channel>" +
                           Item(50) + "</channel></rss></Lentix>\n");
        break;
      case Twist::ServerRestarted:
        first = std::make_unique<ServerHarness>(AlwaysFetching());
        break;
      case Twist::SecondInstance:
        // A second server behind the same kServerUrl, with its own empty store; the reader cannot
        // tell it from the first.
        second = std::make_unique<ServerHarness>(AlwaysFetching());
        break;
      case Twist::DamagedCopy:
        WriteFileBytes(OfflineCopyPath(kFeedName), held.substr(0, held.size() / 2));
        break;
    }
    // Item 0 is added, so the feed has changed and the reader's copy would need a delta that these
    // servers cannot build.
    Publish(Range(0, 8));
    const ServerHarness& repeat = second ? *second : *first;
    EXPECT_EQ(KindOf(Download(repeat)), Body::Full);
    EXPECT_EQ(Copy(), FullDownloadCopy(repeat));
  }
}

TEST_F(RepeatDownloadTest, AnUnchangedFeedCostsNothingAfterARestart) {
  Publish(Range(1, 8));
  // The first server is destroyed once this download returns; the one below starts with nothing
  // kept, yet must still answer "unchanged".
  Download(ServerHarness(AlwaysFetching()));
  const ServerHarness restarted(AlwaysFetching());
  EXPECT_EQ(KindOf(Download(restarted)), Body::Empty);
  EXPECT_EQ(Copy(), FullDownloadCopy(restarted));
}

TEST_F(RepeatDownloadTest, ReadersHoldingDifferentCopiesAtOnceEachGetTheirOwnDelta) {
  ServerHarness server(AlwaysFetching());
  std::vector<std::string> held;
  // Two held copies, one item and two items behind the final Range(1, 9).
  for (const int newest : {3, 2}) {
    Publish(Range(newest, 9));
    Download(server);
    held.push_back(Copy());
  }
  Publish(Range(1, 9));
  const std::string full = FullDownloadCopy(server);
  std::vector<std::string> merged(8);
  std::vector<std::thread> readers;
  for (size_t i = 0; i < merged.size(); ++i) {
    readers.emplace_back([&, i] {
      // The eight readers alternate between the two copies, so both deltas are asked for at once.
      const std::string& copy = held[i % held.size()];
      const HttpReply reply =
          server.Get("/core.php?" + publisher_.Url("/feed"), {std::string("L:") + CopyTag(copy)});
      EXPECT_EQ(reply.status, 226);
      try {
        merged[i] = DecompressReply(reply.body, copy, 1 << 20);
      } catch (const std::exception& e) {
        merged[i] = e.what();  // fails the comparison below with its cause
      }
    });
  }
  for (std::thread& reader : readers) {
    reader.join();
  }
  for (const std::string& copy : merged) {
    EXPECT_EQ(copy, full);
  }
}

TEST_F(RepeatDownloadTest, ACutDeltaLeavesTheCopyAsItWas) {
  ServerHarness server(AlwaysFetching());
  Publish(Range(1, 8));
  Download(server);
  const std::string held = Copy();
  Publish(Range(0, 8));
  const HttpReply reply =
      server.Get("/core.php?" + publisher_.Url("/feed"), {RepeatHeaderLine(kServerUrl, kFeedName)});
  ASSERT_EQ(KindOf(reply.body), Body::Delta);
  EXPECT_EQ(reply.status, 226);
  // A cut of 0 is sent as 5 bytes instead; each cut, from 4 bytes to one byte short, must make
  // RepeatDocument throw.
  for (const size_t cut : {size_t{0}, size_t{4}, reply.body.size() / 2, reply.body.size() - 1}) {
    EXPECT_ANY_THROW(RepeatDocument(static_cast<int>(reply.status),
                                    reply.body.substr(0, cut == 0 ? 5 : cut), true, kFeedName))
        << cut;
  }
  std::string damaged = reply.body;
  // Flipping one bit in the middle byte leaves the length intact, so only the content check can
  // catch it.
  damaged[damaged.size() / 2] ^= 0x20;
  EXPECT_ANY_THROW(RepeatDocument(static_cast<int>(reply.status), damaged, true, kFeedName));
  // The copy from the first download is untouched because each failed RepeatDocument stored
  // nothing.
  EXPECT_EQ(Copy(), held);
}

TEST_F(RepeatDownloadTest, OldServersAndOldReadersSpeakAsEver) {
  ServerHarness server(AlwaysFetching());
  Publish(Range(1, 8));
  // An old reader, and a reader that has never heard the server say it speaks it: the plain
  // request, and the gzip reply with the one line that says so.
  EXPECT_EQ(RepeatHeaderLine(kServerUrl, kFeedName), "");
  const HttpReply plain = server.Get("/core.php?" + publisher_.Url("/feed"));
  EXPECT_EQ(KindOf(plain.body), Body::Gzip);
  // The l header "1" is the announcement that Download looks for before remembering the server.
  EXPECT_EQ(plain.Header("l"), "1");
  Download(server);
  EXPECT_EQ(RepeatHeaderLine(kServerUrl, kFeedName), "L:" + CopyTag(Copy()));
  // An old server ignores the line and sends gzip: read as ever.
  Publish(Range(0, 8));
  const HttpReply gzip = server.Get("/core.php?" + publisher_.Url("/feed"));
  // True is passed although the reply is a plain 200 gzip, as from a server that ignored the line;
  // RepeatDocument must still read it as a full reply.
  Store(RepeatDocument(static_cast<int>(gzip.status), gzip.body, true, kFeedName), kFeedName);
  EXPECT_EQ(Copy(), FullDownloadCopy(server));
}

// The home page's byte count is what went over the wire: a full gzip, a delta, or nothing for
// an unchanged feed.
TEST_F(RepeatDownloadTest, TheSentCountAddsTheBodiesSent) {
  ServerHarness server(AlwaysFetching());
  Publish(Range(1, 12));
  size_t sent = Download(server).size();  // the full gzip
  // An unchanged feed returns an empty body, so it adds nothing to the count.
  const std::string unchanged = Download(server);
  ASSERT_EQ(KindOf(unchanged), Body::Empty);
  Publish(Range(0, 12));
  const std::string delta = Download(server);
  ASSERT_EQ(KindOf(delta), Body::Delta);
  sent += delta.size();

  // One decimal of kilobytes, so 2048 bytes sent would read "2.0 KB".
  char expected[64];
  std::snprintf(expected, sizeof expected, "<dt>Sent</dt><dd>%.1f KB</dd>",
                static_cast<double>(sent) / 1024.0);
  EXPECT_NE(server.Get("/index.php").body.find(expected), std::string::npos)
      << "expected " << expected;
}

}  // namespace
}  // namespace lentix::test
