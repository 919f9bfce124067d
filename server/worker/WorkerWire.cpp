/*
 * Frames the messages between server and worker as fixed-width integers, copied in this machine's
 * byte order, followed by their raw texts, and carries them over the socket. Every read goes
 * through ReadExact and every send through WriteAll, and both wait in WaitReady, so one deadline
 * bounds a whole message rather than each system call. InOrder chains the fields so that the first
 * result other than Done stops the rest and is returned. Sizes the peer sends are checked against
 * a cap before any buffer grows. Each Send and its Receive must keep the same field order.
 */
#include "server/worker/WorkerWire.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lentix::server {
namespace {

// A hello note or a content type longer than this is no peer's.
constexpr uint32_t kMaxShortText = 4096;

// Waits until `fd` is ready for `events`; false when the deadline came first.
bool WaitReady(int fd, short events, Deadline deadline) {
  // Loops after EINTR or a poll that timed out; the time left is recomputed each pass, so the
  // deadline stays fixed however often poll wakes.
  for (;;) {
    int timeout_ms = -1;
    if (deadline != Deadline::max()) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        return false;
      }
      // Caps one poll at 60 s so the wait fits in an int; with 150 s left it polls 60, 60, then
      // 30.
      timeout_ms = static_cast<int>(std::min<int64_t>(left.count(), 60'000));
    }
    pollfd ready{fd, events, 0};
    const int rc = poll(&ready, 1, timeout_ms);
    // A timeout (rc 0) falls through, and the next pass returns false once no time is left.
    if (rc > 0) {
      return true;  // readable, writable, or an error the next call reports
    }
    // Other poll failures count as ready, so the following send or read meets the error and
    // reports it.
    if (rc < 0 && errno != EINTR) {
      return true;
    }
  }
}

Transfer WriteAll(int fd, std::string_view data, Deadline deadline) {
  while (!data.empty()) {
    if (!WaitReady(fd, POLLOUT, deadline)) {
      return Transfer::Late;
    }
    // MSG_NOSIGNAL makes a vanished peer return EPIPE, reported as Closed, instead of raising
    // SIGPIPE in this process.
    const ssize_t sent = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR || errno == EAGAIN) {
        continue;
      }
      return Transfer::Closed;
    }
    // send may take only part of the data; the rest goes on the next pass.
    data.remove_prefix(static_cast<size_t>(sent));
  }
  return Transfer::Done;
}

Transfer ReadExact(int fd, char* data, size_t size, Deadline deadline) {
  while (size > 0) {
    if (!WaitReady(fd, POLLIN, deadline)) {
      return Transfer::Late;
    }
    const ssize_t got = read(fd, data, size);
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) {
        continue;
      }
      return Transfer::Closed;
    }
    // End of stream before the field is complete: the peer closed mid-message.
    if (got == 0) {
      return Transfer::Closed;
    }
    data += got;
    size -= static_cast<size_t>(got);
  }
  return Transfer::Done;
}

template <typename T>
void Put(std::string& out, T value) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  out.append(bytes, sizeof(T));
}

template <typename T>
Transfer Get(int fd, T& value, Deadline deadline) {
  char bytes[sizeof(T)];
  const Transfer read = ReadExact(fd, bytes, sizeof(T), deadline);
  if (read == Transfer::Done) {
    // The value is written only on Done, so a short read leaves the caller's variable unchanged.
    std::memcpy(&value, bytes, sizeof(T));
  }
  return read;
}

// A text of `size` bytes, refused above `max`.
Transfer GetText(int fd, std::string& text, uint64_t size, uint64_t max, Deadline deadline) {
  // Checked before resize, so a size sent by the peer cannot make this side allocate beyond the
  // cap.
  if (size > max) {
    return Transfer::Invalid;
  }
  text.resize(size);
  return ReadExact(fd, text.data(), text.size(), deadline);
}

// Runs the steps in order while each is Done.
template <typename... Steps>
Transfer InOrder(Steps&&... steps) {
  Transfer result = Transfer::Done;
  ((result == Transfer::Done ? (result = steps(), 0) : 0), ...);
  return result;
}

}  // namespace

Transfer SendHello(int fd, const WorkerHello& hello) {
  std::string head;
  // Hello: a 1-byte flag, a 4-byte note length, then the note.
  Put<uint8_t>(head, hello.filtered ? 1 : 0);
  Put<uint32_t>(head, static_cast<uint32_t>(hello.note.size()));
  return WriteAll(fd, head + hello.note, Deadline::max());
}

Transfer ReceiveHello(int fd, WorkerHello& hello, Deadline deadline) {
  uint8_t filtered = 0;
  uint32_t note_size = 0;
  return InOrder([&] { return Get(fd, filtered, deadline); },
                 [&] { return Get(fd, note_size, deadline); },
                 [&] {
                   hello.filtered = filtered != 0;
                   return GetText(fd, hello.note, note_size, kMaxShortText, deadline);
                 });
}

Transfer SendRequest(int fd, const WorkerRequestView& request, Deadline deadline) {
  std::string head;
  // Request: 8-byte body size, 4-byte type length, 1-byte flag, the type; the body is written
  // separately, so it is never copied into the head.
  Put<uint64_t>(head, request.body.size());
  Put<uint32_t>(head, static_cast<uint32_t>(request.content_type.size()));
  Put<uint8_t>(head, request.slim ? 1 : 0);
  head += request.content_type;
  return InOrder([&] { return WriteAll(fd, head, deadline); },
                 [&] { return WriteAll(fd, request.body, deadline); });
}

Transfer ReceiveRequest(int fd, WorkerRequest& request) {
  constexpr Deadline kNone = Deadline::max();
  uint64_t body_size = 0;
  uint32_t type_size = 0;
  uint8_t slim = 0;
  return InOrder([&] { return Get(fd, body_size, kNone); },
                 [&] { return Get(fd, type_size, kNone); }, [&] { return Get(fd, slim, kNone); },
                 [&] {
                   request.slim = slim != 0;
                   return GetText(fd, request.content_type, type_size, kMaxShortText, kNone);
                 },
                 [&] { return GetText(fd, request.body, body_size, body_size, kNone); });
}

Transfer SendAnswer(int fd, const WorkerAnswer& answer) {
  std::string head;
  // Answer: outcome byte, 8-byte item count, 4-byte title length, 8-byte payload size, title, then
  // payload.
  Put<uint8_t>(head, static_cast<uint8_t>(answer.outcome));
  Put<uint64_t>(head, answer.item_count);
  Put<uint32_t>(head, static_cast<uint32_t>(answer.title.size()));
  Put<uint64_t>(head, answer.payload.size());
  head += answer.title;
  return InOrder([&] { return WriteAll(fd, head, Deadline::max()); },
                 [&] { return WriteAll(fd, answer.payload, Deadline::max()); });
}

Transfer ReceiveAnswer(int fd, WorkerAnswer& answer, size_t max_payload, Deadline deadline) {
  uint8_t outcome = 0;
  uint32_t title_size = 0;
  uint64_t payload_size = 0;
  return InOrder([&] { return Get(fd, outcome, deadline); },
                 [&] { return Get(fd, answer.item_count, deadline); },
                 [&] { return Get(fd, title_size, deadline); },
                 [&] { return Get(fd, payload_size, deadline); },
                 [&] {
                   // A byte past Failed is refused as Invalid rather than cast to an enumerator
                   // that does not exist.
                   if (outcome > static_cast<uint8_t>(WorkerOutcome::Failed)) {
                     return Transfer::Invalid;
                   }
                   answer.outcome = static_cast<WorkerOutcome>(outcome);
                   return GetText(fd, answer.title, title_size, max_payload, deadline);
                 },
                 [&] { return GetText(fd, answer.payload, payload_size, max_payload, deadline); });
}

}  // namespace lentix::server
