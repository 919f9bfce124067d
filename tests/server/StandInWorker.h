#pragma once
#include <functional>
#include <optional>

#include "server/worker/WorkerWire.h"

namespace lentix::test {

// The loop of a stand-in conversion worker: greets the server on its socket (fd 0), then answers
// each request with `answer` until the server closes the socket (0) or `answer` gives nothing (1).
inline int ServeStandIn(
    const std::function<std::optional<server::WorkerAnswer>(const server::WorkerRequest&)>&
        answer) {
  using namespace lentix::server;
  constexpr int kSocket = 0;
  if (SendHello(kSocket, {true, {}}) != Transfer::Done) {
    return 1;
  }
  for (;;) {
    WorkerRequest request;
    if (ReceiveRequest(kSocket, request) != Transfer::Done) {
      return 0;
    }
    const std::optional<WorkerAnswer> answered = answer(request);
    if (!answered) {
      return 1;
    }
    if (SendAnswer(kSocket, *answered) != Transfer::Done) {
      return 0;
    }
  }
}

}  // namespace lentix::test
