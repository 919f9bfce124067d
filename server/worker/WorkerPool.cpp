#include "server/worker/WorkerPool.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include "server/worker/AnswerCheck.h"
#include "server/worker/Sanitizers.h"
#include "server/worker/WorkerExit.h"
#include "server/worker/WorkerWire.h"

extern char** environ;  // NOLINT(readability-identifier-naming)

namespace lentix::server {
namespace {

using SteadyClock = std::chrono::steady_clock;
// A worker loads its libraries and shuts itself in within this time, even on a loaded machine.
constexpr std::chrono::seconds kStartLimit{30};
// A worker's CPU over its life: this many feeds' worth, then a new one takes its place.
constexpr uint64_t kFeedsOfCpuPerWorker = 16;
// CPU an idle worker may show since its answer: the clock tick its last steps may cross.
constexpr uint64_t kIdleTicks = 1;

std::string SystemError(const std::string& what, int code) {
  return what + ": " + std::strerror(code);
}

std::string DefaultProgram() {
  std::error_code ignored;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ignored);
  // Installed, the worker is the server's private program under lib/; in a build tree it lies
  // beside the server.
  const std::filesystem::path installed =
      self.parent_path().parent_path() / "lib" / "lentix-server" / "lentix-convert";
  if (std::filesystem::exists(installed, ignored)) {
    return installed.string();
  }
  return (self.parent_path() / "lentix-convert").string();
}

// Why a worker that ended did, from its wait status.
std::string EndReason(int status) {
  if (WIFEXITED(status)) {
    if (WEXITSTATUS(status) == kExitOutOfMemory) {
      return "it used too much memory";
    }
    return "it ended unexpectedly (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
  }
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    if (signal == SIGXCPU) {
      return "it took too long";
    }
    if (signal == SIGSYS) {
      return "it made a system call its sandbox forbids";
    }
    const char* name = sigabbrev_np(signal);
    return "it crashed (signal " + std::to_string(signal) +
           (name ? std::string(", SIG") + name : "") + ")";
  }
  return "it ended unexpectedly";
}

std::chrono::milliseconds TimeLeft(SteadyClock::time_point deadline) {
  return std::max(std::chrono::milliseconds(0),
                  std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()));
}

// Waits until the process ends or `deadline` passes; false when it is still running then.
bool AwaitEnd(pid_t pid, SteadyClock::time_point deadline) {
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0) {
    return false;  // no way to wait with a limit: the caller kills it
  }
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  pollfd ended{pidfd, POLLIN, 0};
  int rc = 0;
  do {
    rc = poll(&ended, 1, static_cast<int>(std::clamp<int64_t>(left, 0, 60'000)));
  } while (rc < 0 && errno == EINTR);
  close(pidfd);
  return rc > 0;
}

// The address space a process holds now; 0 when it cannot be read (the process is gone).
size_t AddressSpace(pid_t pid) {
  std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
  size_t pages = 0;
  statm >> pages;
  return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

struct ProcessCpu {
  char state = 0;      // R running, S asleep, ...
  uint64_t ticks = 0;  // CPU time in clock ticks, user and system
};

// What /proc says of a process; nothing when it is gone or has ended.
std::optional<ProcessCpu> ReadCpu(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The program's name comes in parentheses and may hold anything: fields are counted after it.
  const size_t name_end = line.rfind(')');
  if (name_end == std::string::npos) {
    return std::nullopt;
  }
  std::istringstream fields(line.substr(name_end + 1));
  ProcessCpu cpu;
  fields >> cpu.state;
  std::string skipped;
  for (int field = 4; field < 14; ++field) {
    fields >> skipped;
  }
  uint64_t user = 0;
  uint64_t system = 0;
  if (!(fields >> user >> system) || cpu.state == 'Z' || cpu.state == 'X') {
    return std::nullopt;
  }
  cpu.ticks = user + system;
  return cpu;
}

// Whether a worker that answered when its CPU time was `ticks_at_answer` waits for its next feed:
// asleep, having spent no more CPU since than the tick its last steps may cross. One still
// running is given a moment to get to its read; one that computes on never does.
bool Idle(pid_t pid, uint64_t ticks_at_answer) {
  constexpr int kLooks = 50;
  for (int look = 0; look < kLooks; ++look) {
    const std::optional<ProcessCpu> cpu = ReadCpu(pid);
    if (!cpu || cpu->ticks > ticks_at_answer + kIdleTicks) {
      return false;
    }
    if (cpu->state == 'S') {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Clock ticks in whole seconds, rounded up.
uint64_t CpuSeconds(uint64_t ticks) {
  const auto per_second = static_cast<uint64_t>(sysconf(_SC_CLK_TCK));
  return (ticks + per_second - 1) / per_second;
}

// Ends a worker at once, for the slot's destructor: nothing here throws.
void KillWorker(pid_t pid, int socket) {
  close(socket);
  kill(pid, SIGKILL);
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// Said once per process: the workers all run the same program on the same kernel.
void ReportSandbox(const WorkerHello& hello) {
  static std::atomic<bool> said = false;
  if (!hello.filtered && !said.exchange(true)) {
    std::fprintf(stderr, "lentix-server: conversion workers run without a system-call filter: %s\n",
                 hello.note.c_str());
  }
}

}  // namespace

size_t ConversionBytes(const WorkerOptions& options, size_t body) {
  // Checked before it is computed: a huge body must not wrap around to a small figure.
  if (options.job_base >= options.address_space ||
      body > (options.address_space - options.job_base) / options.bytes_per_body_byte) {
    return options.address_space;
  }
  return options.job_base + options.bytes_per_body_byte * body;
}

// One conversion's place in the pool and its worker while it has one: given back however the
// conversion ends, an exception included. A worker not kept is ended.
class WorkerPool::Slot {
 public:
  Slot(WorkerPool& pool, const std::string& client, Worker worker)
      : worker(worker), pool_(pool), client_(client) {}
  ~Slot() {
    if (worker.pid >= 0 && !keep) {
      KillWorker(worker.pid, worker.socket);
    }
    if (worker.pid >= 0 && keep) {
      std::lock_guard lock(pool_.mutex_);
      pool_.idle_.push_back(worker);  // never grows: room for every worker was reserved
    }
    // After the worker is back: the next conversion finds it idle.
    pool_.line_.Leave(client_);
  }
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;

  Worker worker;      // pid -1: none yet, or retired
  bool keep = false;  // the worker goes back to the idle ones
 private:
  WorkerPool& pool_;
  const std::string& client_;
};

WorkerOptions WorkerPool::Completed(WorkerOptions options) {
  if (options.program.empty()) {
    options.program = DefaultProgram();
  }
  if (options.count == 0) {
    options.count = std::max(1u, std::thread::hardware_concurrency());
  }
  if (options.per_client == 0) {
    options.per_client = std::max(1u, options.count / 2);
  }
  return options;
}

WorkerPool::WorkerPool(WorkerOptions options)
    : options_(Completed(std::move(options))), line_(options_.count, options_.per_client) {
  idle_.reserve(options_.count + 1);
}

WorkerPool::~WorkerPool() {
  // A closed socket tells an idle worker to end.
  for (const Worker& worker : idle_) {
    close(worker.socket);
    waitpid(worker.pid, nullptr, 0);
  }
}

WorkerPool::Worker WorkerPool::Start(uint32_t cpu_seconds) const {
  int sockets[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
    throw std::runtime_error(SystemError("no socket for a conversion worker", errno));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, sockets[1], 0);
  std::string program = options_.program;
  std::string flag = "--address-space";
  std::string limit = std::to_string(options_.address_space);
  char* argv[] = {program.data(), flag.data(), limit.data(), nullptr};
  // The server's blocked and ignored signals are not the worker's.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigfillset(&signals);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  Worker worker;
  const int rc = posix_spawn(&worker.pid, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(sockets[1]);
  worker.socket = sockets[0];
  if (rc != 0) {
    close(worker.socket);
    throw std::runtime_error(
        SystemError("the conversion worker " + program + " could not be started", rc));
  }
  fcntl(worker.socket, F_SETFL, fcntl(worker.socket, F_GETFL) | O_NONBLOCK);
  WorkerHello hello;
  const SteadyClock::time_point deadline = SteadyClock::now() + kStartLimit;
  Transfer said = Transfer::Closed;
  try {
    said = ReceiveHello(worker.socket, hello, deadline);
  } catch (...) {  // a failed allocation: no started worker is left behind
    KillWorker(worker.pid, worker.socket);
    throw;
  }
  if (said != Transfer::Done) {
    throw std::runtime_error("the conversion worker did not start: " +
                             Retire(worker, true, deadline));
  }
  ReportSandbox(hello);
  // Set from here: a worker cannot raise it, and cannot be given more once it is lower.
  worker.cpu_hard = kFeedsOfCpuPerWorker * cpu_seconds + 1;
  const rlimit cpu{worker.cpu_hard, worker.cpu_hard};
  if (prlimit(worker.pid, RLIMIT_CPU, &cpu, nullptr) != 0) {
    const int code = errno;
    KillWorker(worker.pid, worker.socket);
    throw std::runtime_error(SystemError("the conversion worker's CPU could not be limited", code));
  }
  return worker;
}

std::string WorkerPool::Prepare(Worker& worker, size_t body, uint32_t cpu_seconds) const {
  // One still computing after its answer is not doing this server's work.
  if (worker.pid >= 0 &&
      (!Idle(worker.pid, worker.cpu_at_answer) ||
       CpuSeconds(worker.cpu_at_answer + kIdleTicks) + cpu_seconds >= worker.cpu_hard)) {
    Retire(std::exchange(worker, {}), true, SteadyClock::now());
  }
  if (worker.pid < 0) {
    try {
      worker = Start(cpu_seconds);
    } catch (const std::runtime_error& e) {
      return e.what();
    }
  }
  // Counted from the start of this feed; SIGXCPU at the soft limit says why a worker ended.
  const std::optional<ProcessCpu> used = ReadCpu(worker.pid);
  const rlimit cpu{CpuSeconds(used ? used->ticks : 0) + cpu_seconds, worker.cpu_hard};
  if (prlimit(worker.pid, RLIMIT_CPU, &cpu, nullptr) != 0) {
    return SystemError("the conversion worker's CPU could not be limited", errno);
  }
  // The soft limit is this feed's; the worker's filter keeps it from raising it.
  const rlimit feed_limit{ConversionBytes(options_, body), options_.address_space};
  if (!kSanitizedBuild && prlimit(worker.pid, RLIMIT_AS, &feed_limit, nullptr) != 0) {
    return SystemError("the conversion worker's address space could not be limited", errno);
  }
  return {};
}

bool WorkerPool::Keepable(Worker& worker) const {
  const std::optional<ProcessCpu> cpu = ReadCpu(worker.pid);
  worker.cpu_at_answer = cpu ? cpu->ticks : 0;
  // Memory a big feed left would squeeze the next feed's room: such a worker is replaced.
  return cpu && AddressSpace(worker.pid) <= KeptMax();
}

std::string WorkerPool::Retire(const Worker& worker, bool kill, SteadyClock::time_point deadline) {
  close(worker.socket);
  if (!kill && !AwaitEnd(worker.pid, deadline)) {
    kill = true;  // it left its socket but not its work
  }
  if (kill) {
    ::kill(worker.pid, SIGKILL);
  }
  int status = 0;
  while (waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
  }
  return EndReason(status);
}

size_t WorkerPool::KeptMax() const { return options_.job_base / 8 * 7; }

WorkerPool::Worker WorkerPool::TakeIdle() {
  std::lock_guard lock(mutex_);
  if (idle_.empty()) {
    return {};
  }
  const Worker taken = idle_.back();
  idle_.pop_back();
  return taken;
}

PooledConversion WorkerPool::Convert(std::string_view body, std::string_view content_type,
                                     bool slim, std::chrono::milliseconds wait,
                                     std::chrono::milliseconds timeout, const std::string& client,
                                     const Charge& charge) {
  PooledConversion out;
  const SteadyClock::time_point waited = SteadyClock::now() + wait;
  if (!line_.Enter(client, body.size() <= options_.small_feed, waited, options_.on_queued)) {
    out.error = "every conversion worker is busy, try again later";
    return out;
  }
  Slot slot(*this, client, {});
  // Charged only now: a conversion waiting in line holds nothing.
  if (charge && !charge(TimeLeft(waited))) {
    out.error = "the server is busy: no memory free to convert the feed, try again later";
    return out;
  }
  slot.worker = TakeIdle();
  const auto timeout_seconds = std::chrono::ceil<std::chrono::seconds>(timeout).count();
  const uint32_t cpu_seconds =
      options_.cpu_seconds ? options_.cpu_seconds : static_cast<uint32_t>(timeout_seconds);
  if (std::string why = Prepare(slot.worker, body.size(), cpu_seconds); !why.empty()) {
    // No worker is an outcome of this conversion (Unavailable), not the server's failure.
    out.error = std::move(why);
    return out;
  }
  const SteadyClock::time_point deadline = SteadyClock::now() + WallLimit(timeout);
  Transfer sent = SendRequest(slot.worker.socket, {content_type, body, slim}, deadline);
  if (sent == Transfer::Done && options_.on_feed_sent) {
    options_.on_feed_sent(slot.worker.pid);
  }
  WorkerAnswer answer;
  // The worker held whatever it sends within this address space.
  const size_t max_payload = ConversionBytes(options_, body.size());
  const Transfer received = sent == Transfer::Done
                                ? ReceiveAnswer(slot.worker.socket, answer, max_payload, deadline)
                                : sent;
  const std::string fault =
      received == Transfer::Done ? AnswerFault(answer, body.size(), max_payload) : std::string();
  if (received != Transfer::Done || !fault.empty()) {
    // A worker that went away tells why by how it ended; one that is late or talks nonsense is
    // killed, and that is why.
    const std::string ended =
        Retire(std::exchange(slot.worker, {}), received != Transfer::Closed, deadline);
    out.end = ConversionEnd::Stopped;
    out.error = received == Transfer::Late ? "it took too long"
                : received == Transfer::Invalid || !fault.empty()
                    ? "it sent an answer no worker sends" + (fault.empty() ? "" : ": " + fault)
                    : ended;
    return out;
  }
  slot.keep = Keepable(slot.worker);
  switch (answer.outcome) {
    case WorkerOutcome::Converted:
      out.end = ConversionEnd::Converted;
      out.gzip = std::move(answer.payload);
      out.title = std::move(answer.title);
      out.item_count = answer.item_count;
      break;
    case WorkerOutcome::NotAFeed:
      out.end = ConversionEnd::NotAFeed;
      out.error = std::move(answer.payload);
      break;
    case WorkerOutcome::Failed:
      out.end = ConversionEnd::Failed;
      out.error = std::move(answer.payload);
      break;
  }
  return out;
}

}  // namespace lentix::server
