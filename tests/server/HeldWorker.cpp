/*
 * Gives the held-convert worker a temporary folder holding two FIFOs and a link to it, so the test
 * can watch and steer held conversions. The worker writes a byte to "started" each time it holds a
 * document; WaitHeld consumes one such byte. The worker then waits for a byte on "proceed", which
 * Release writes.
 */
#include "HeldWorker.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace lentix::test {
namespace {

// Opened for reading and writing, a FIFO never blocks its other end and never reads as ended.
int OpenFifo(const std::filesystem::path& path) {
  if (mkfifo(path.c_str(), 0600) != 0) {
    throw std::runtime_error("cannot make the FIFO " + path.string());
  }
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    throw std::runtime_error("cannot open the FIFO " + path.string());
  }
  return fd;
}

}  // namespace

HeldWorker::HeldWorker(const std::string& program)
    : started_(OpenFifo(folder_ / "started")), proceed_(OpenFifo(folder_ / "proceed")) {
  // The worker finds both FIFOs beside the name it was started by, so it must be run through this
  // link.
  std::filesystem::create_symlink(program, Program());
}

HeldWorker::~HeldWorker() {
  close(started_);
  close(proceed_);
}

std::string HeldWorker::Program() const { return folder_ / "lentix-convert"; }

std::string HeldWorker::CopyOfServer() const {
  const std::string copy = folder_ / "lentix-server";
  std::filesystem::copy_file(LENTIX_SERVER_BINARY, copy);
  return copy;
}

bool HeldWorker::WaitHeld(std::chrono::milliseconds limit) {
  pollfd ready{started_, POLLIN, 0};
  char byte = 0;
  // The read consumes the byte, so the next call waits for a further hold.
  return poll(&ready, 1, static_cast<int>(limit.count())) == 1 && read(started_, &byte, 1) == 1;
}

void HeldWorker::Release(int count) {
  for (int i = 0; i < count; ++i) {
    // The byte stays in the FIFO until read, so a release may come before its hold.
    if (write(proceed_, "p", 1) != 1) {
      throw std::runtime_error("cannot release a held conversion");
    }
  }
}

std::string HeldDocument() {
  return "<rss version=\"2.0\"><channel><title>lentix-held</title><item><title>Held</title>"
         "<description>Body</description></item></channel></rss>";
}

}  // namespace lentix::test
