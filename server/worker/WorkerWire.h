#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace lentix::server {

// The messages between the server and a conversion worker over their socket pair. The worker
// first says hello (whether it is sandboxed); then, per feed, the server sends a request and the
// worker answers.
struct WorkerHello {
  bool filtered = false;  // the system-call filter is in force
  std::string note;       // why it is not, when it is not
};

struct WorkerRequest {
  std::string content_type;
  std::string body;
  bool slim = true;
};

// The server's side of a request: the document stays where it is.
struct WorkerRequestView {
  std::string_view content_type;
  std::string_view body;
  bool slim = true;
};

enum class WorkerOutcome : uint8_t { Converted, NotAFeed, Failed };

struct WorkerAnswer {
  WorkerOutcome outcome = WorkerOutcome::Failed;
  uint64_t item_count = 0;
  std::string title;
  std::string payload;  // the compressed reply, or why there is none
};

using Deadline = std::chrono::steady_clock::time_point;
enum class Transfer { Done, Closed, Late, Invalid };

// Whole messages, waiting until `deadline` at most (Deadline::max(): no limit). Closed when the
// peer went away; Late when the deadline came first; Invalid when it sent what no peer sends,
// such as an answer longer than `max_payload`.
Transfer SendHello(int fd, const WorkerHello& hello);
Transfer ReceiveHello(int fd, WorkerHello& hello, Deadline deadline);
Transfer SendRequest(int fd, const WorkerRequestView& request, Deadline deadline);
Transfer ReceiveRequest(int fd, WorkerRequest& request);
Transfer SendAnswer(int fd, const WorkerAnswer& answer);
Transfer ReceiveAnswer(int fd, WorkerAnswer& answer, size_t max_payload, Deadline deadline);

}  // namespace lentix::server
