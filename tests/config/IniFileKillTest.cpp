// A writer killed with SIGKILL at any moment leaves the old file or the new one, never a part of
// one, and at most one temporary file, which the next write takes away.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "config/IniFile.h"
#include "support/TempDir.h"

namespace lentix::test {

using lentix::test::ReadFileBytes;
using lentix::test::TempDir;

namespace {

constexpr int kFixedEntries = 199;

// The whole file as it must read after the write of generation `generation`: 199 fixed feeds
// and the generation counter (200 entries, about 14 KB).
std::string Version(long generation) {
  TIniFileModel model(1);
  model[0].name = "urls";
  for (int i = 0; i < kFixedEntries; ++i) {
    model[0].keys.push_back({"feed " + std::to_string(i),
                             "http://example.org/a/rather/long/feed/address/" + std::to_string(i)});
  }
  model[0].keys.push_back({"generation", std::to_string(generation)});
  return IniText(model);
}

// The generation a complete file holds, or -1 when the file is not one of the versions.
long GenerationOf(const std::string& bytes) {
  const size_t at = bytes.rfind("generation=");
  if (at == std::string::npos) {
    return -1;
  }
  const size_t end = bytes.find('\r', at);
  if (end == std::string::npos) {
    return -1;
  }
  const std::string digits = bytes.substr(at + 11, end - at - 11);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos ||
      digits.size() > 12) {
    return -1;
  }
  const long generation = std::stol(digits);
  return bytes == Version(generation) ? generation : -1;
}

// The child: rewrites the file in a loop, one generation further each time, and reports each
// completed rewrite with one byte on `reports`, until killed.
[[noreturn]] void Writer(const std::string& path, int reports) {
  TIniFile ini(path);
  long generation = std::stol(ini.ReadText("urls", "generation", "0"));
  for (;;) {
    ini.WriteText("urls", "generation", std::to_string(++generation));
    if (::write(reports, "w", 1) != 1) {
      ::_exit(1);
    }
  }
}

// Waits for `count` reports of completed rewrites; false when the writer went quiet or died.
bool AwaitReports(int reports, int count) {
  for (int seen = 0; seen < count;) {
    pollfd ready{reports, POLLIN, 0};
    char byte = 0;
    if (::poll(&ready, 1, 60000) != 1 || ::read(reports, &byte, 1) != 1) {
      return false;
    }
    ++seen;
  }
  return true;
}

}  // namespace

TEST(IniFileAtomicReplace, AWriterKilledAtRandomMomentsLeavesACompleteOldOrNewFile) {
  TempDir dir;
  const std::string path = (dir / "Lentix.ini").string();
  const std::filesystem::path temporary = TIniFile::TemporaryPath(path);
  {
    TIniFile ini(path);
    for (int i = 0; i < kFixedEntries; ++i) {
      ini.WriteText("urls", "feed " + std::to_string(i),
                    "http://example.org/a/rather/long/feed/address/" + std::to_string(i));
    }
    ini.WriteText("urls", "generation", "0");
  }
  ASSERT_EQ(GenerationOf(ReadFileBytes(path)), 0);

  std::mt19937 random(20240305);
  // The kill lands after 1 to 4 reported rewrites, while the child is somewhere in the next one.
  std::uniform_int_distribution<int> reportsBeforeKill(1, 4);
  long last = 0;
  int killsWithTemporaryLeft = 0;
  int killsThatAdvanced = 0;
  const int kKills = 200;
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < kKills; ++round) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeEnds[0]);
      Writer(path, pipeEnds[1]);
    }
    ::close(pipeEnds[1]);
    const bool reported = AwaitReports(pipeEnds[0], reportsBeforeKill(random));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    ::close(pipeEnds[0]);
    ASSERT_TRUE(reported) << "round " << round << ": the writer reported no rewrite";
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round;

    const std::string bytes = ReadFileBytes(path);
    const long generation = GenerationOf(bytes);
    ASSERT_GE(generation, last) << "round " << round << ": not a complete version:\n"
                                << bytes.substr(0, 200) << "...";
    killsThatAdvanced += generation > last ? 1 : 0;
    last = generation;
    // A fresh open reads it (a leftover temporary file is not looked at).
    ASSERT_EQ(TIniFile(path).ReadText("urls", "generation", ""), std::to_string(generation));
    // At most the one temporary file, nothing else.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
      ++files;
      ASSERT_TRUE(entry.path() == path || entry.path() == temporary) << entry.path();
    }
    ASSERT_LE(files, 2);
    killsWithTemporaryLeft += std::filesystem::exists(temporary) ? 1 : 0;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "%d kills in %.2f s: %d advanced the file, %d left the temporary file behind, "
      "last generation %ld\n",
      kKills, seconds, killsThatAdvanced, killsWithTemporaryLeft, last);
  EXPECT_EQ(killsThatAdvanced, kKills);  // each child finished at least one rewrite

  // The next write takes the leftover away.
  TIniFile(path).WriteText("urls", "generation", std::to_string(last + 1));
  EXPECT_EQ(GenerationOf(ReadFileBytes(path)), last + 1);
  EXPECT_FALSE(std::filesystem::exists(temporary));
}

}  // namespace lentix::test
