// sandbox-probe: shuts itself in as lentix-convert does, then makes one attempt that code taken
// over inside a worker might, and tells by its exit status how it went: 0 done, 3 refused (or
// killed by SIGSYS), 4 no filter to probe (a sanitizer build), 2 no such attempt.
//   sandbox-probe [--no-landlock] read PATH | signal PID | kill PID | signal-self | raise-cpu |
//                 charset NAME
// ("signal" asks whether the signal could be sent; "kill" sends SIGKILL.)
// --no-landlock: as on a kernel without Landlock.
#include <fcntl.h>
#include <iconv.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "server/worker/WorkerSandbox.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool landlock = args.empty() || args.front() != "--no-landlock";
  if (!landlock) {
    args.erase(args.begin());
  }
  args.resize(2);
  const std::string& attempt = args[0];
  const std::string& target = args[1];
  if (!lentix::server::EnterSandbox(size_t{192} << 20, landlock).filtered) {
    return 4;
  }
  bool done = false;
  if (attempt == "read") {
    done = open(target.c_str(), O_RDONLY | O_CLOEXEC) >= 0;
  } else if (attempt == "signal" || attempt == "kill") {
    const pid_t other = std::stoi(target);
    done = syscall(SYS_tgkill, other, other, attempt == "kill" ? SIGKILL : 0) == 0;
  } else if (attempt == "signal-self") {
    done = syscall(SYS_tgkill, getpid(), gettid(), 0) == 0;
  } else if (attempt == "raise-cpu") {
    const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    done = prlimit(0, RLIMIT_CPU, &unlimited, nullptr) == 0;
  } else if (attempt == "charset") {
    done = iconv_open("UTF-8", target.c_str()) != reinterpret_cast<iconv_t>(-1);  // NOLINT
  } else {
    return 2;
  }
  return done ? 0 : 3;
}
