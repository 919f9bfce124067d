// The lentix-server program on SIGTERM: new connections refused, replies under way finished, and
// replies still waiting on a publisher when the drain time is out answered 503; conversions under
// way finish and are answered.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <regex>

#include "HeldWorker.h"
#include "ServerHarness.h"
#include "TestPublisher.h"

extern char** environ;

namespace lentix::test {
namespace {

using namespace std::chrono_literals;

const char* const kFeed =
    "<rss version=\"2.0\"><channel><title>T</title><item><title>Late</title>"
    "<description>Body</description></item></channel></rss>";

bool ConnectionRefused(unsigned short port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool refused = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
                       errno == ECONNREFUSED;
  close(fd);
  return refused;
}

// The real program with its standard error on a pipe: the test waits on the lines it writes.
class ServerProcess {
 public:
  explicit ServerProcess(const std::vector<std::string>& options,
                         const std::string& program = LENTIX_SERVER_BINARY) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, fds[1], 2);
    std::vector<std::string> args = {program, "--listen", "127.0.0.1:0", "--allow-private"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& arg : args) {
      argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    close(fds[1]);
    output_ = fds[0];
    if (spawned != 0) {
      throw std::runtime_error("cannot start " + args[0]);
    }
  }
  ~ServerProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(output_);
  }

  // Reads the output until `line` matches what was written so far (a minute at most); the
  // match, or nothing when the output ended first or the minute ran out.
  std::smatch WaitForOutput(const std::regex& line) {
    const auto deadline = std::chrono::steady_clock::now() + 1min;
    std::smatch match;
    while (!std::regex_search(text_, match, line)) {
      if (!ReadMore(deadline)) {
        return {};
      }
    }
    return match;
  }
  unsigned short Port() {
    const std::smatch listening =
        WaitForOutput(std::regex("listening on http://127\\.0\\.0\\.1:(\\d+)/"));
    return listening.empty() ? 0 : static_cast<unsigned short>(std::stoi(listening[1]));
  }
  // The exit status once the program has ended by itself, within a minute.
  std::optional<int> ExitStatus() {
    // The program is ending when its output ends.
    const auto deadline = std::chrono::steady_clock::now() + 1min;
    while (ReadMore(deadline)) {
    }
    if (!ended_) {
      return std::nullopt;
    }
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_) {
      return std::nullopt;
    }
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  void Signal(int signal) const { kill(pid_, signal); }
  const std::string& Output() const { return text_; }

 private:
  // False at the end of the output (then `ended_` is set) or at the deadline.
  bool ReadMore(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd ready{output_, POLLIN, 0};
    char block[4096];
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) != 1) {
      return false;
    }
    const ssize_t n = read(output_, block, sizeof block);
    ended_ = n == 0;
    if (n <= 0) {
      return false;
    }
    text_.append(block, static_cast<size_t>(n));
    return true;
  }

  pid_t pid_ = 0;
  int output_ = -1;
  bool ended_ = false;
  std::string text_;
};

// A reader waiting for a feed whose publisher holds its answer, through the program started with
// the given drain time; then SIGTERM.
class HeldReplyAtStop {
 public:
  explicit HeldReplyAtStop(const std::string& drain_timeout, int stop_signal = SIGTERM)
      : server({"--drain-timeout", drain_timeout}) {
    held.body = kFeed;
    held.gate = std::make_shared<Gate>();
    publisher.Serve("/held", held);
    port = server.Port();
    if (port == 0) {
      throw std::runtime_error("the server did not start: " + server.Output());
    }
    reply = std::async(std::launch::async,
                       [this] { return HttpGet(port, "/core.php?" + publisher.Url("/held")); });
    if (!publisher.WaitForRequests("/held", 1)) {
      throw std::runtime_error("no fetch arrived");
    }
    server.Signal(stop_signal);
  }

  TestPublisher publisher;
  Route held;
  ServerProcess server;
  unsigned short port = 0;
  std::future<HttpReply> reply;
};

// A service manager's SIGHUP stops the server as gently as SIGTERM.
TEST(ShutdownTest, StopSignalsFinishRepliesUnderWayAndRefuseNewOnes) {
  for (const int stop_signal : {SIGTERM, SIGHUP}) {
    HeldReplyAtStop stop("60", stop_signal);
    ASSERT_FALSE(stop.server.WaitForOutput(std::regex("new connections refused")).empty())
        << stop.server.Output();
    EXPECT_TRUE(ConnectionRefused(stop.port));
    EXPECT_EQ(stop.reply.wait_for(0s), std::future_status::timeout);

    stop.held.gate->Open();
    const HttpReply reply = stop.reply.get();
    EXPECT_EQ(reply.status, 200) << stop_signal;
    EXPECT_EQ(ReadAsReader(reply.body).items.size(), 1u);
    EXPECT_EQ(stop.server.ExitStatus(), 0) << stop.server.Output();
  }
}

TEST(ShutdownTest, RepliesStillWaitingOnAPublisherAreAnswered503) {
  HeldReplyAtStop stop("0");
  const HttpReply reply = stop.reply.get();
  EXPECT_EQ(reply.status, 503);
  EXPECT_NE(reply.body.find("stopping"), std::string::npos) << reply.body;
  EXPECT_EQ(reply.Header("retry-after"), "10");
  EXPECT_EQ(stop.server.ExitStatus(), 0) << stop.server.Output();
}

// A conversion under way when the stop signal comes is finished and answered, even with no drain
// time left for fetches; the conversion's own time limit is what bounds it.
TEST(ShutdownTest, ConversionsUnderWayAtAStopSignalAreAnswered) {
  for (const int stop_signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(stop_signal);
    HeldWorker worker;
    TestPublisher publisher;
    Route feed;
    feed.body = HeldDocument();
    publisher.Serve("/feed", feed);
    ServerProcess server({"--drain-timeout", "0", "--conversion-timeout", "600"},
                         worker.CopyOfServer());
    const unsigned short port = server.Port();
    ASSERT_NE(port, 0) << server.Output();
    auto reply = std::async(std::launch::async,
                            [&] { return HttpGet(port, "/core.php?" + publisher.Url("/feed")); });
    ASSERT_TRUE(worker.WaitHeld()) << server.Output();

    server.Signal(stop_signal);
    ASSERT_FALSE(server.WaitForOutput(std::regex("new connections refused")).empty())
        << server.Output();
    EXPECT_EQ(reply.wait_for(0s), std::future_status::timeout);
    worker.Release();
    const HttpReply answered = reply.get();
    EXPECT_EQ(answered.status, 200) << answered.body;
    EXPECT_EQ(ReadAsReader(answered.body).items.size(), 1u);
    EXPECT_EQ(server.ExitStatus(), 0) << server.Output();
  }
}

}  // namespace
}  // namespace lentix::test
