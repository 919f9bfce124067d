/*
 * Tests RequestLog by pointing the process's standard error at a pipe through CapturedStderr and
 * reading back the lines the log writes there. One test writes 200 entries from four threads and
 * checks that every line arrives whole and that no target is lost or repeated. The other checks
 * that Flush, and the end of the log's scope, each bring out the entry written just before.
 */
#include "server/http/RequestLog.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace lentix::server {
namespace {

// Standard error led into a pipe the test reads, for as long as the object lives.
class CapturedStderr {
 public:
  // The pipe is made first and fd 2 saved with dup, so that dup2 can send every later write to fd
  // 2, from any thread or library, into the pipe until destruction.
  CapturedStderr() {
    EXPECT_EQ(pipe(ends_), 0);
    saved_ = dup(STDERR_FILENO);
    dup2(ends_[1], STDERR_FILENO);
  }
  // Standard error is restored before the pipe closes, so nothing that writes to fd 2 afterwards
  // meets a closed pipe.
  ~CapturedStderr() {
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    close(ends_[0]);
    close(ends_[1]);
  }
  CapturedStderr(const CapturedStderr&) = delete;
  CapturedStderr& operator=(const CapturedStderr&) = delete;

  // The next `count` lines; fewer when none comes for a generous while.
  std::vector<std::string> Lines(size_t count) {
    // This object keeps the write end open, so read never sees end of file; the 30-second poll
    // timeout is what ends the wait when too few lines come.
    std::vector<std::string> lines;
    while (lines.size() < count) {
      const size_t end = text_.find('\n');
      if (end != std::string::npos) {
        lines.push_back(text_.substr(0, end));
        // The newline is removed with the line; a partial last line stays in text_ for the next
        // call.
        text_.erase(0, end + 1);
        continue;
      }
      pollfd readable{ends_[0], POLLIN, 0};
      if (poll(&readable, 1, 30'000) != 1) {
        break;
      }
      char chunk[4096];
      const ssize_t got = read(ends_[0], chunk, sizeof chunk);
      if (got <= 0) {
        break;
      }
      text_.append(chunk, static_cast<size_t>(got));
    }
    return lines;
  }

 private:
  int ends_[2] = {-1, -1};
  int saved_ = -1;
  std::string text_;
};

RequestLogEntry Entry(const std::string& target) {
  RequestLogEntry entry;
  entry.method = "GET";
  entry.target = target;
  entry.status = 200;
  return entry;
}

TEST(RequestLogTest, LinesOfConcurrentRequestsArriveWholeWithoutAnotherRequest) {
  CapturedStderr captured;
  RequestLog log;
  constexpr int kThreads = 4;
  constexpr int kLinesEach = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&log, t] {
      for (int i = 0; i < kLinesEach; ++i) {
        log.Write(Entry("/feed-" + std::to_string(t) + "-" + std::to_string(i)));
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  // No Flush and the log still lives: its writer sends the last batch on its own.
  const std::vector<std::string> lines = captured.Lines(kThreads * kLinesEach);
  ASSERT_EQ(lines.size(), size_t{kThreads * kLinesEach});
  std::set<std::string> targets;
  for (const std::string& line : lines) {
    ASSERT_NE(line.find(" GET /feed-"), std::string::npos) << line;
    ASSERT_NE(line.find(" 200 in=0 out=0 cache=- "), std::string::npos) << line;
    ASSERT_TRUE(line.ends_with("ms")) << line;
    // The text from "/feed-" up to " 200", for example "/feed-2-17"; a line mixed with another
    // would already fail one of the checks above.
    targets.insert(line.substr(line.find("/feed-"), line.find(" 200") - line.find("/feed-")));
  }
  EXPECT_EQ(targets.size(), lines.size());
}

TEST(RequestLogTest, FlushAndTheEndWriteWhatIsPending) {
  CapturedStderr captured;
  {
    RequestLog log(std::chrono::hours(1));
    log.Write(Entry("/before-flush"));
    log.Flush();
    // The flushed line is read before the next Write, so it can only have come from Flush.
    const std::vector<std::string> flushed = captured.Lines(1);
    ASSERT_EQ(flushed.size(), 1U);
    EXPECT_NE(flushed[0].find("/before-flush"), std::string::npos);
    log.Write(Entry("/before-end"));
  }
  // Read after the scope closes, so this line comes from the log's destruction.
  const std::vector<std::string> ended = captured.Lines(1);
  ASSERT_EQ(ended.size(), 1U);
  EXPECT_NE(ended[0].find("/before-end"), std::string::npos);
}

}  // namespace
}  // namespace lentix::server
