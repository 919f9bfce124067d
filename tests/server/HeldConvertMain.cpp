// held-convert: a conversion worker for the server's tests. It speaks lentix-convert's wire and
// converts the same way, but holds each document that contains "lentix-held" until the test lets
// it go: it writes a byte to the FIFO "started" beside the name it was started by, then waits for
// a byte from the FIFO "proceed" there (see HeldWorker.h).
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "StandInWorker.h"
#include "server/worker/ConversionJob.h"

namespace {

// False when the test is no longer there to hold the conversion.
bool Hold(const std::filesystem::path& folder) {
  const int started = open((folder / "started").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (started < 0) {
    return false;
  }
  const bool told = write(started, "s", 1) == 1;
  close(started);
  const int proceed = open((folder / "proceed").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (!told || proceed < 0) {
    return false;
  }
  fcntl(proceed, F_SETFL, fcntl(proceed, F_GETFL) & ~O_NONBLOCK);
  char byte = 0;
  const bool let_go = read(proceed, &byte, 1) == 1;
  close(proceed);
  return let_go;
}

}  // namespace

int main(int /*argc*/, char** argv) {
  const std::filesystem::path folder = std::filesystem::path(argv[0]).parent_path();
  return lentix::test::ServeStandIn([&folder](const lentix::server::WorkerRequest& request)
                                        -> std::optional<lentix::server::WorkerAnswer> {
    if (request.body.find("lentix-held") != std::string::npos && !Hold(folder)) {
      return std::nullopt;
    }
    return lentix::server::AnswerRequest(request);
  });
}
