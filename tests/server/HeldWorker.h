#pragma once
#include <chrono>
#include <string>

#include "support/TempDir.h"

namespace lentix::test {

// A temporary folder where conversions can be held in progress: `lentix-convert` there is the
// held-convert test worker, which holds each document containing "lentix-held" (HeldDocument)
// until the test releases it, and tells the test each time one starts being held.
class HeldWorker {
 public:
  // `program` is the worker started from the folder (hostile-convert also tells through it).
  explicit HeldWorker(const std::string& program = LENTIX_HELD_CONVERT_BINARY);
  ~HeldWorker();
  HeldWorker(const HeldWorker&) = delete;
  HeldWorker& operator=(const HeldWorker&) = delete;

  // The worker program to give the server.
  std::string Program() const;
  // A copy of the lentix-server program in the folder: it starts the held worker as its own.
  std::string CopyOfServer() const;
  // Waits until one more conversion is held, `limit` at most; false when none was.
  bool WaitHeld(std::chrono::milliseconds limit = std::chrono::minutes(1));
  // Lets `count` held conversions go on, the ones held now or later.
  void Release(int count = 1);

 private:
  TempDir folder_;
  int started_ = -1;
  int proceed_ = -1;
};

// An RSS feed of one item that the held worker holds.
std::string HeldDocument();

}  // namespace lentix::test
