// The lentix-server program as a new user meets it: what it says when it cannot start, and its
// --help against its man page.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <regex>
#include <sstream>

#include "support/SourcePath.h"
#include "support/TempDir.h"

extern char** environ;

namespace lentix::test {
namespace {

struct Finished {
  int status = -1;  // the exit status, or -1 when the program was still running after a minute
  std::string out;
  std::string err;
};

// Runs the program to its end: standard output to a file, standard error on a pipe read until
// it closes (a minute at most; a program still running then is killed).
Finished RunServer(std::vector<std::string> args) {
  const TempDir dir;
  const std::string out_path = dir / "out";
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&files, fds[1], 2);
  args.insert(args.begin(), LENTIX_SERVER_BINARY);
  std::vector<char*> argv;
  for (std::string& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    throw std::runtime_error("cannot start " + args[0]);
  }
  Finished run;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  bool ended = false;
  while (!ended) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd ready{fds[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) != 1) {
      break;
    }
    char block[4096];
    const ssize_t n = read(fds[0], block, sizeof block);
    ended = n <= 0;
    run.err.append(block, static_cast<size_t>(std::max<ssize_t>(n, 0)));
  }
  close(fds[0]);
  if (!ended) {
    kill(pid, SIGKILL);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (ended && WIFEXITED(status)) {
    run.status = WEXITSTATUS(status);
  }
  run.out = ReadFileBytes(out_path);
  return run;
}

// A port on 127.0.0.1 that a listening socket of this test holds.
class HeldPort {
 public:
  HeldPort() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd_, 1) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      throw std::runtime_error("cannot hold a port");
    }
    port_ = ntohs(address.sin_port);
  }
  ~HeldPort() { close(fd_); }
  HeldPort(const HeldPort&) = delete;
  HeldPort& operator=(const HeldPort&) = delete;
  unsigned short Port() const { return port_; }

 private:
  int fd_;
  unsigned short port_ = 0;
};

TEST(CommandLineTest, SaysInOneLineWhyItCannotStart) {
  const TempDir dir;
  const std::string file = dir / "feed.xml";
  WriteFileBytes(file, "<rss/>");
  const HeldPort taken;
  const std::string taken_address = "127.0.0.1:" + std::to_string(taken.Port());
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string first_line;  // a regular expression
  } cases[] = {
      {{"--serve-dir", dir / "missing"},
       1,
       "lentix-server: --serve-dir .*/missing: No such file or directory"},
      {{"--serve-dir", file}, 1, "lentix-server: --serve-dir .*/feed\\.xml: Not a directory"},
      {{"--listen", taken_address},
       1,
       "lentix-server: cannot listen on 127\\.0\\.0\\.1:[0-9]+: .*Address already in use"},
      {{"--listen", "127.0.0.1:99999"},
       2,
       "lentix-server: --listen port: out of range \\(at most 65535\\): 99999"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--listen", "127.0.0.1:0"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Finished run = RunServer(args);
    const std::string first_line = run.err.substr(0, run.err.find('\n'));
    EXPECT_EQ(run.status, c.status) << c.args.back() << "\n" << run.err;
    EXPECT_TRUE(std::regex_match(first_line, std::regex(c.first_line))) << run.err;
    if (c.status == 1) {
      // Nothing but the reason: no second line repeating it, no usage text.
      EXPECT_EQ(run.err, first_line + "\n");
    }
  }
}

// Each option a text lists, with the text that describes it.
using OptionTexts = std::map<std::string, std::string>;

// "--name ARG  text..." at the start of a line in --help; continuation lines are indented more.
OptionTexts HelpOptions(const std::string& help) {
  OptionTexts options;
  std::istringstream lines(help);
  std::string line;
  std::string* current = nullptr;
  const std::regex option_line("^  (--[a-z-]+)(.*)$");
  std::smatch match;
  while (std::getline(lines, line)) {
    if (std::regex_match(line, match, option_line)) {
      current = &options[match[1]];
      *current = match[2];
    } else if (current != nullptr && line.starts_with("    ")) {
      *current += " " + line;
    } else {
      current = nullptr;
    }
  }
  return options;
}

// Each ".TP" of the OPTIONS section: the option named on the line after it, with the lines up to
// the next ".TP" or section; font changes and escapes taken out.
OptionTexts ManPageOptions(const std::string& page) {
  OptionTexts options;
  std::istringstream lines(page);
  std::string line;
  std::string* current = nullptr;
  bool in_options = false;
  bool after_tp = false;
  const std::regex option_line("^\\.B[IR]? (--[a-z-]+).*$");
  const std::regex escapes("\\\\f[A-Z]|\\\\(?=-)");
  std::smatch match;
  while (std::getline(lines, line)) {
    line = std::regex_replace(line, escapes, "");
    if (line.starts_with(".SH")) {
      in_options = line == ".SH OPTIONS";
      current = nullptr;
      continue;
    }
    if (!in_options) {
      continue;
    }
    if (line == ".TP") {
      after_tp = true;
      current = nullptr;
    } else if (after_tp && std::regex_match(line, match, option_line)) {
      current = &options[match[1]];
    } else if (current != nullptr) {
      *current += " " + line;
    }
    after_tp = after_tp && line == ".TP";
  }
  return options;
}

// The default a description states: "(default VALUE" up to ")", ";", ":" or ",".
std::string DefaultOf(const std::string& text) {
  std::smatch match;
  const std::regex stated("\\(default\\s+([^);:,]+)");
  return std::regex_search(text, match, stated) ? std::string(match[1]) : std::string();
}

TEST(CommandLineTest, HelpAndManPageListTheSameOptionsAndDefaults) {
  const std::string page = ReadFileBytes(SourceDir() / "packaging/lentix-server.1");
  ASSERT_FALSE(page.empty());
  const Finished help = RunServer({"--help"});
  ASSERT_EQ(help.status, 0) << help.err;
  const OptionTexts in_help = HelpOptions(help.out);
  const OptionTexts in_page = ManPageOptions(page);
  ASSERT_GE(in_help.size(), 20u) << help.out;
  std::vector<std::string> help_names;
  std::vector<std::string> page_names;
  for (const auto& [name, text] : in_help) {
    help_names.push_back(name);
  }
  for (const auto& [name, text] : in_page) {
    page_names.push_back(name);
  }
  EXPECT_EQ(help_names, page_names);
  for (const auto& [name, text] : in_help) {
    const auto described = in_page.find(name);
    if (described == in_page.end()) {
      continue;
    }
    const std::string help_default = DefaultOf(text);
    const std::string page_default = DefaultOf(described->second);
    if (!help_default.empty() && !page_default.empty()) {
      EXPECT_EQ(help_default, page_default) << name;
    }
  }
  // Every paragraph of --help that is no option's comes after the options.
  const size_t last_option = help.out.rfind("\n  --");
  EXPECT_EQ(help.out.find("\nSIGHUP"), help.out.find('\n', last_option + 1)) << help.out;
}

}  // namespace
}  // namespace lentix::test
