#include "server/worker/WorkerSandbox.h"

#include <fcntl.h>
#include <seccomp.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "server/worker/CharsetModules.h"
#include "server/worker/Sanitizers.h"

namespace lentix::server {
namespace {

std::string SystemError(const char* what, int code) {
  return std::string(what) + ": " + std::strerror(code);
}

// An empty text when the limit is set, else why not.
std::string SetLimit(int resource, rlim_t value) {
  const rlimit limit{value, value};
  return setrlimit(resource, &limit) == 0 ? std::string()
                                          : SystemError("a limit was refused", errno);
}

// The filter itself; an empty text when it is in force, else why not. Files are opened for
// reading only, and when Landlock does not confine them to the charset modules, not at all.
std::string FilterSystemCalls(bool files_confined) {
  std::unique_ptr<void, void (*)(scmp_filter_ctx)> filter(seccomp_init(SCMP_ACT_KILL_PROCESS),
                                                          &seccomp_release);
  if (!filter) {
    return "the system-call filter could not be made";
  }
  static constexpr int kAllowed[] = {
      SCMP_SYS(read),         SCMP_SYS(write),
      SCMP_SYS(readv),        SCMP_SYS(writev),
      SCMP_SYS(recvfrom),     SCMP_SYS(sendto),
      SCMP_SYS(poll),         SCMP_SYS(ppoll),
      SCMP_SYS(close),        SCMP_SYS(fstat),
      SCMP_SYS(newfstatat),   SCMP_SYS(lseek),
      SCMP_SYS(pread64),      SCMP_SYS(mmap),
      SCMP_SYS(munmap),       SCMP_SYS(mremap),
      SCMP_SYS(mprotect),     SCMP_SYS(brk),
      SCMP_SYS(madvise),      SCMP_SYS(futex),
      SCMP_SYS(getrandom),    SCMP_SYS(clock_gettime),
      SCMP_SYS(getrusage),    SCMP_SYS(getpid),
      SCMP_SYS(gettid),       SCMP_SYS(rt_sigprocmask),
      SCMP_SYS(rt_sigreturn), SCMP_SYS(restart_syscall),
      SCMP_SYS(exit),         SCMP_SYS(exit_group),
  };
  for (const int call : kAllowed) {
    if (const int rc = seccomp_rule_add(filter.get(), SCMP_ACT_ALLOW, call, 0); rc < 0) {
      return SystemError("the system-call filter refused a rule", -rc);
    }
  }
  // Files for reading only: the decoder loads its character-set modules on demand.
  constexpr scmp_datum_t kWriting = O_ACCMODE | O_CREAT | O_TRUNC | O_APPEND | O_TMPFILE;
  // Its own limits, read only: the server sets them. Signals to itself alone (abort()).
  constexpr scmp_arg_cmp kSelf{0, SCMP_CMP_EQ, 0, 0};
  const scmp_arg_cmp own_process{0, SCMP_CMP_EQ, static_cast<scmp_datum_t>(getpid()), 0};
  const struct {
    int call;
    unsigned count;
    scmp_arg_cmp allowed[2];
  } allowed_when[] = {
      {SCMP_SYS(openat), 1, {{2, SCMP_CMP_MASKED_EQ, kWriting, O_RDONLY}}},
      {SCMP_SYS(prlimit64), 2, {kSelf, {2, SCMP_CMP_EQ, 0, 0}}},
      {SCMP_SYS(tgkill), 1, {own_process}},
  };
  for (const auto& rule : allowed_when) {
    if (rule.call == SCMP_SYS(openat) && !files_confined) {
      continue;
    }
    if (const int rc = seccomp_rule_add_array(filter.get(), SCMP_ACT_ALLOW, rule.call, rule.count,
                                              rule.allowed);
        rc < 0) {
      return SystemError("the system-call filter refused a rule", -rc);
    }
  }
  if (!files_confined) {
    if (const int rc = seccomp_rule_add(filter.get(), SCMP_ACT_ERRNO(EACCES), SCMP_SYS(openat), 0);
        rc < 0) {
      return SystemError("the system-call filter refused a rule", -rc);
    }
  }
  if (const int rc = seccomp_load(filter.get()); rc < 0) {
    return SystemError("the kernel refused the system-call filter", -rc);
  }
  return {};
}

}  // namespace

WorkerHello EnterSandbox(size_t address_space, bool landlock) {
  // Sanitizer reports go to the server's log, so such a build keeps stderr.
  close_range(1, 1, 0);
  close_range(kSanitizedBuild ? 3 : 2, ~0U, 0);
  WorkerHello hello;
  for (const int resource : {RLIMIT_CORE, RLIMIT_FSIZE, RLIMIT_NPROC}) {
    if (hello.note.empty()) {
      hello.note = SetLimit(resource, 0);
    }
  }
  if (kSanitizedBuild) {
    hello.note = "a sanitizer build: no address-space limit, no system-call filter";
    return hello;
  }
  if (std::string refused = SetLimit(RLIMIT_AS, address_space); !refused.empty()) {
    hello.note = std::move(refused);
    return hello;
  }
  if (!hello.note.empty()) {
    return hello;
  }
  // Files: Landlock where the kernel has it; else the common modules now and no file later.
  const bool files_confined = landlock && ConfineFilesToCharsetModules().empty();
  if (!files_confined) {
    LoadCommonCharsetModules();
  }
  hello.note = FilterSystemCalls(files_confined);
  hello.filtered = hello.note.empty();
  return hello;
}

}  // namespace lentix::server
