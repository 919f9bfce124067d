#include "StandInWorker.h"

namespace lentix::test {

int ServeRequests(
    const std::function<std::optional<server::WorkerAnswer>(const server::WorkerRequest&)>& answer,
    const std::function<void(const server::WorkerRequest&)>& after_sent) {
  using namespace server;
  constexpr int kSocket = 0;
  if (SendHello(kSocket, {true, {}}) != Transfer::Done) {
    return 1;
  }
  for (;;) {
    WorkerRequest request;
    if (ReceiveRequest(kSocket, request) != Transfer::Done) {
      return 0;
    }
    const std::optional<WorkerAnswer> given = answer(request);
    if (!given) {
      return 1;
    }
    if (SendAnswer(kSocket, *given) != Transfer::Done) {
      return 0;
    }
    if (after_sent) {
      after_sent(request);
    }
  }
}

}  // namespace lentix::test
