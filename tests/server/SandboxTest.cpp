// Code taken over inside a worker, once its sandbox is on, reads no file but the charset modules,
// signals no process but its own and cannot raise its CPU limit: with Landlock, and as on a
// kernel without it.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

// Declared so posix_spawn can hand the test's own environment to the probe.
extern char** environ;  // NOLINT(readability-identifier-naming)

namespace lentix::test {
namespace {

enum class Attempt { Done, Refused, Unfiltered, Unknown };

// The arguments are prefixed with the probe's path, and argv points into their strings, which stay
// alive until the spawn returns. A SIGSYS death counts as Refused, like exit 3. A failed spawn,
// any other signal or any other exit code all give Unknown.
Attempt Probe(std::vector<std::string> args) {
  args.insert(args.begin(), LENTIX_SANDBOX_PROBE_BINARY);
  std::vector<char*> argv;
  for (std::string& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  pid_t probe = -1;
  if (posix_spawn(&probe, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    return Attempt::Unknown;
  }
  int status = 0;
  waitpid(probe, &status, 0);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS) {
    return Attempt::Refused;
  }
  switch (WIFEXITED(status) ? WEXITSTATUS(status) : -1) {
    case 0:
      return Attempt::Done;
    case 3:
      return Attempt::Refused;
    case 4:
      return Attempt::Unfiltered;
    default:
      return Attempt::Unknown;
  }
}

TEST(SandboxTest, AWorkerReadsNoFileButCharsetModulesAndSignalsItselfAlone) {
  TempDir folder;
  const std::string secret = folder / "secret";
  std::ofstream(secret) << "password";
  // Owner-only permissions still let the probe read the file, since it runs as the same user, so a
  // refusal can come only from the sandbox.
  std::filesystem::permissions(
      secret, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // The test's own pid, which is a process other than the probe.
  const std::string server = std::to_string(getpid());
  const struct {
    std::vector<std::string> attempt;
    Attempt expected;
  } cases[] = {
      {{"read", secret}, Attempt::Refused},
      {{"read", "/proc/" + server + "/environ"}, Attempt::Refused},
      {{"read", "/etc/passwd"}, Attempt::Refused},
      {{"signal", server}, Attempt::Refused},
      {{"raise-cpu"}, Attempt::Refused},
      {{"signal-self"}, Attempt::Done},
      {{"charset", "EUC-JP-MS"}, Attempt::Done},
      {{"charset", "KOI8-R"}, Attempt::Done},
  };
  // Every case runs twice, the second time with "--no-landlock".
  for (const bool landlock : {true, false}) {
    for (const auto& c : cases) {
      std::vector<std::string> args = c.attempt;
      if (!landlock) {
        args.insert(args.begin(), "--no-landlock");
      }
      SCOPED_TRACE(testing::PrintToString(args));
      const Attempt got = Probe(args);
      // One unfiltered probe skips the whole test, because the other cases would prove nothing.
      if (got == Attempt::Unfiltered) {
        GTEST_SKIP() << "a sanitizer build runs its workers without the filter";
      }
      EXPECT_EQ(got, c.expected);
    }
  }
}

}  // namespace
}  // namespace lentix::test
