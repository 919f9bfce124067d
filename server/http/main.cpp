#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "server/http/HttpServer.h"
#include "server/http/ServedFiles.h"

using lentix::server::HttpServer;

int main(int argc, char** argv) {
  std::optional<lentix::server::ServerOptions> options;
  try {
    options = lentix::server::ParseOptions({argv + 1, argv + argc});
  } catch (const std::exception& e) {
    std::cerr << "lentix-server: " << e.what() << "\n\n" << lentix::server::UsageText();
    return 2;
  }
  if (!options) {
    std::cout << lentix::server::UsageText();
    return 0;
  }
  // Wait for a stop signal in this thread; the server works in its own threads. SIGHUP stops the
  // same way: there is no configuration file to read again, and the log is standard error.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  HttpServer server(*options);
  try {
    if (!options->serve_dir.empty()) {
      lentix::server::CheckServedDir(options->serve_dir);
    }
    server.Start();
  } catch (const std::exception& e) {
    std::cerr << "lentix-server: " << e.what() << '\n';
    return 1;
  }
  std::fprintf(stderr, "lentix-server listening on http://%s:%u/\n",
               options->listen_address.c_str(), server.Port());
  int signal = 0;
  sigwait(&stop, &signal);
  server.StopAccepting();
  std::fprintf(stderr, "lentix-server stopping (signal %d): new connections refused\n", signal);
  if (const int left = server.Drain(options->drain_timeout)) {
    std::fprintf(stderr, "lentix-server: leaving %d requests unanswered\n", left);
    std::_Exit(1);
  }
  server.Stop();
  return 0;
}
