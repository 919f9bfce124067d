// Feeds one reply to the response parser twice, whole and in pieces whose sizes the input picks,
// and checks that both readings agree.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "net/HttpResponseParser.h"

namespace lentix {

namespace {

struct Outcome {
  std::string body;
  std::string error;
  bool headComplete = false;
  bool complete = false;
  int status = 0;
  std::size_t headerCount = 0;
};

Outcome Parse(std::string_view reply, std::string_view pieceSizes, bool close) {
  HttpResponseParser parser(4096);
  Outcome outcome;
  try {
    std::size_t next = 0;
    while (!reply.empty()) {
      const std::size_t size =
          pieceSizes.empty()
              ? reply.size()
              : 1 + static_cast<unsigned char>(pieceSizes[next++ % pieceSizes.size()]);
      outcome.body += parser.Feed(reply.substr(0, size));
      reply.remove_prefix(std::min(size, reply.size()));
    }
    if (close) {
      parser.FinishOnClose();
    }
  } catch (const HttpProtocolError& e) {
    outcome.error = e.what();
  }
  outcome.headComplete = parser.HeadComplete();
  outcome.complete = parser.Complete();
  outcome.status = parser.StatusCode();
  outcome.headerCount = parser.Headers().size();
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) {
    return 0;
  }
  // First byte: close at the end or not, and how many of the next bytes give piece sizes.
  const bool close = data[0] & 1;
  const std::size_t sizeBytes = std::min<std::size_t>(data[0] >> 1, size - 1);
  const std::string_view pieceSizes(reinterpret_cast<const char*>(data + 1), sizeBytes);
  const std::string_view reply(reinterpret_cast<const char*>(data + 1 + sizeBytes),
                               size - 1 - sizeBytes);
  const Outcome whole = Parse(reply, {}, close);
  const Outcome pieces =
      Parse(reply, pieceSizes.empty() ? std::string_view("\0", 1) : pieceSizes, close);
  // Body bytes of the call that throws are dropped, so they count only for sound replies.
  if ((whole.error.empty() && whole.body != pieces.body) || whole.error != pieces.error ||
      whole.headComplete != pieces.headComplete || whole.complete != pieces.complete ||
      whole.status != pieces.status || whole.headerCount != pieces.headerCount) {
    std::abort();
  }
  return 0;
}

}  // namespace lentix
