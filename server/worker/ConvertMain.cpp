// lentix-convert: the conversion worker lentix-server starts. It reads one feed at a time from
// its socket (fd 0) and answers with the compressed reply, shut in by EnterSandbox first.
#include <malloc.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "server/worker/ConversionJob.h"
#include "server/worker/WorkerExit.h"
#include "server/worker/WorkerSandbox.h"
#include "server/worker/WorkerWire.h"

namespace lentix::server {
namespace {

int Serve(size_t address_space) {
  constexpr int kSocket = 0;
  if (SendHello(kSocket, EnterSandbox(address_space)) != Transfer::Done) {
    return 1;
  }
  for (;;) {
    WorkerAnswer answer;
    {
      WorkerRequest request;
      if (ReceiveRequest(kSocket, request) != Transfer::Done) {
        return 0;  // the server closed the socket: time to go
      }
      answer = AnswerRequest(request);
    }
    // What the feed took goes back to the system before the server looks: a worker that keeps
    // much is replaced.
    malloc_trim(0);
    if (SendAnswer(kSocket, answer) != Transfer::Done) {
      return 0;
    }
  }
}

}  // namespace
}  // namespace lentix::server

int main(int argc, char** argv) {
  size_t address_space = 0;
  const std::string_view limit = argc == 3 ? argv[2] : "";
  const auto parsed = std::from_chars(limit.data(), limit.data() + limit.size(), address_space);
  if (argc != 3 || std::string_view(argv[1]) != "--address-space" || parsed.ec != std::errc() ||
      parsed.ptr != limit.data() + limit.size()) {
    std::fputs("lentix-convert is started by lentix-server, with its socket as fd 0\n", stderr);
    return lentix::server::kExitUsage;
  }
  return lentix::server::Serve(address_space);
}
