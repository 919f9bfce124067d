// Only regular files are served from --serve-dir; anything else is "not found" at once.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>

#include "ServerHarness.h"
#include "support/TempDir.h"

namespace lentix::test {
namespace {

// Sets a regular file beside a FIFO, a directory, a symlink to that regular file and a bound Unix
// socket, all named .xml so that only the file type tells them apart.
TEST(ServedFilesTest, OnlyRegularFilesAreServedAndNothingBlocks) {
  TempDir dir;
  WriteFileBytes(dir / "feed.xml", "<rss/>");
  ASSERT_EQ(mkfifo((dir / "fifo.xml").c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "folder.xml");
  std::filesystem::create_symlink(dir / "feed.xml", dir / "link.xml");
  const int unix_socket = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = (dir / "socket.xml").string();
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  // No terminator is copied; the zeroed address supplies it, which the size check above leaves
  // room for.
  socket_path.copy(address.sun_path, socket_path.size());
  ASSERT_EQ(bind(unix_socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  server::ServerOptions options = TestOptions();
  options.serve_dir = dir.Path().string();
  ServerHarness server(options);
  // Twice each: a FIFO once held an event thread per request.
  for (int round = 0; round < 2; ++round) {
    // The symlink is refused even though it points at the served regular file, and none.xml does
    // not exist.
    for (const char* name : {"fifo.xml", "folder.xml", "link.xml", "socket.xml", "none.xml"}) {
      EXPECT_EQ(server.Get(std::string("/feeds/") + name).status, 404) << name;
    }
  }
  const HttpReply feed = server.Get("/feeds/feed.xml");
  EXPECT_EQ(feed.status, 200);
  EXPECT_EQ(feed.body, "<rss/>");
  close(unix_socket);
}

}  // namespace
}  // namespace lentix::test
