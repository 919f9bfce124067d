// garbled-convert: a conversion worker for the server's tests that converts like lentix-convert,
// except that a document containing "lentix-garbled" is answered as converted with a payload that
// is no gzip member: what a worker taken over by a hostile feed may send.
#include <string>

#include "StandInWorker.h"
#include "server/worker/ConversionJob.h"

int main() {
  return lentix::test::ServeStandIn([](const lentix::server::WorkerRequest& request) {
    lentix::server::WorkerAnswer answer = lentix::server::AnswerRequest(request);
    if (request.body.find("lentix-garbled") != std::string::npos) {
      answer.payload = "this payload is no gzip member, whatever the answer says";
    }
    return std::optional(answer);
  });
}
