// hostile-convert: a conversion worker for the server's tests that answers as one taken over by
// the document it read would. It speaks lentix-convert's wire and converts the same way, but a
// document naming one of the answers below gets that answer instead. "lentix-answer-busy" is
// answered well, then the worker keeps computing: once it has spent a fifth of a second of CPU
// after its answer, it writes a byte to the FIFO "started" beside the name it was started by
// (see HeldWorker.h) and computes on.
#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "StandInWorker.h"
#include "server/worker/ConversionJob.h"

namespace {

using lentix::server::WorkerAnswer;
using lentix::server::WorkerRequest;

double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

[[noreturn]] void ComputeOn(const std::filesystem::path& folder) {
  const double answered = CpuSeconds();
  volatile uint64_t sum = 0;
  while (CpuSeconds() < answered + 0.2) {
    sum = sum + 1;
  }
  const int started = open((folder / "started").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (started >= 0 && write(started, "s", 1) == 1) {
    close(started);
  }
  for (;;) {
    sum = sum + 1;
  }
}

// The well-made answer's reply with its trailer's size replaced by 1 GiB.
void LieInTrailer(WorkerAnswer& answer) {
  for (size_t i = 0; i < 4; ++i) {
    answer.payload[answer.payload.size() - 4 + i] = static_cast<char>(i == 3 ? 0x40 : 0);
  }
}

const struct {
  std::string_view marker;
  std::function<void(const WorkerRequest&, WorkerAnswer&)> answer;
} kAnswers[] = {
    {"lentix-answer-not-gzip",
     [](const WorkerRequest&, WorkerAnswer& a) { a.payload = "no gzip member at all"; }},
    {"lentix-answer-lying-trailer", [](const WorkerRequest&, WorkerAnswer& a) { LieInTrailer(a); }},
    {"lentix-answer-other-feed",
     [](const WorkerRequest& r, WorkerAnswer& a) {
       a.payload = lentix::server::ConvertToReply(r.body + "  ", r.content_type, r.slim).gzip;
     }},
    {"lentix-answer-many-items",
     [](const WorkerRequest&, WorkerAnswer& a) { a.item_count = uint64_t{1} << 40; }},
    {"lentix-answer-error-with-items",
     [](const WorkerRequest&, WorkerAnswer& a) {
       a.outcome = lentix::server::WorkerOutcome::NotAFeed;
       a.payload = "not a feed";
     }},
    {"lentix-answer-long-error",
     [](const WorkerRequest&, WorkerAnswer& a) {
       a.outcome = lentix::server::WorkerOutcome::Failed;
       a.payload.assign(1'000'000, 'e');
       a.title.clear();
       a.item_count = 0;
     }},
};

}  // namespace

int main(int /*argc*/, char** argv) {
  return lentix::test::ServeStandIn(
      [argv](const WorkerRequest& request) -> std::optional<WorkerAnswer> {
        WorkerAnswer answer = lentix::server::AnswerRequest(request);
        for (const auto& hostile : kAnswers) {
          if (request.body.find(hostile.marker) != std::string::npos) {
            hostile.answer(request, answer);
          }
        }
        if (request.body.find("lentix-answer-busy") != std::string::npos) {
          // Answered here, so that the work goes on after the answer.
          if (lentix::server::SendAnswer(0, answer) != lentix::server::Transfer::Done) {
            return std::nullopt;
          }
          ComputeOn(std::filesystem::path(argv[0]).parent_path());
        }
        return answer;
      });
}
