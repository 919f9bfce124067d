// The lentix-server program on SIGTERM: new connections refused, replies under way finished.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <regex>
#include <thread>

#include "ServerHarness.h"
#include "TestPublisher.h"
#include "support/TempDir.h"

extern char** environ;

namespace lentix::test {
namespace {

using namespace std::chrono_literals;

// Polls `done` every 20 ms until it holds or `limit` has passed.
template <typename Done>
bool WaitFor(Done done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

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

TEST(ShutdownTest, SigtermFinishesRepliesUnderWayAndRefusesNewOnes) {
  TestPublisher publisher;
  Route slow;
  slow.body =
      "<rss version=\"2.0\"><channel><title>T</title><item><title>Late</title>"
      "<description>Body</description></item></channel></rss>";
  slow.delay = 1500ms;
  publisher.Serve("/slow", slow);

  TempDir dir;
  const std::string log = (dir / "server.log").string();
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const char* argv[] = {LENTIX_SERVER_BINARY, "--listen", "127.0.0.1:0", "--allow-private",
                        nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &files, nullptr, const_cast<char**>(argv), environ), 0);
  posix_spawn_file_actions_destroy(&files);

  std::smatch listening;
  std::string text;
  const std::regex line("listening on http://127\\.0\\.0\\.1:(\\d+)/");
  ASSERT_TRUE(
      WaitFor([&] { return std::regex_search(text = ReadFileBytes(log), listening, line); }, 10s))
      << text;
  const auto port = static_cast<unsigned short>(std::stoi(listening[1]));

  auto in_flight = std::async(std::launch::async,
                              [&] { return HttpGet(port, "/core.php?" + publisher.Url("/slow")); });
  ASSERT_TRUE(WaitFor([&] { return publisher.Requests("/slow") == 1; }, 5s));
  const auto signalled = std::chrono::steady_clock::now();
  kill(pid, SIGTERM);
  EXPECT_TRUE(WaitFor([&] { return ConnectionRefused(port); }, 1s));
  EXPECT_EQ(in_flight.wait_for(0s), std::future_status::timeout)
      << "the reply should still be under way when new connections are refused";

  const HttpReply reply = in_flight.get();
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(ReadAsReader(reply.body).items.size(), 1u);
  int status = -1;
  EXPECT_TRUE(WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 5s));
  EXPECT_LT(std::chrono::steady_clock::now() - signalled, 5s);
  if (status == -1) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace lentix::test
