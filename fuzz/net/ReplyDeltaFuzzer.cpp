// From a held copy and delta bytes to the merged copy: the decoder never crashes, and a delta the
// server built, however damaged on the way, either decodes to exactly the new document or fails.
// Input: one mode byte, two bytes of split, then the held copy, then either raw reply bytes
// (mode even) or the new document followed by damage (mode odd: pairs of position, xor).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "codec/ReplyCodec.h"

namespace {

constexpr std::uint64_t kLimit = std::uint64_t{1} << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) {
    return 0;
  }
  const bool build = (data[0] & 1) != 0;
  const std::size_t split = (std::size_t{data[1]} << 8 | data[2]) % (size - 2);
  const std::string_view rest(reinterpret_cast<const char*>(data + 3), size - 3);
  const std::string_view held = rest.substr(0, split);
  std::string_view tail = rest.substr(split);
  if (!build) {
    try {
      lentix::DecompressReply(tail, held, kLimit);
    } catch (const std::exception&) {
      // Refused is what damaged bytes should get.
    }
    return 0;
  }
  // The new document is the first half of the tail, the damage the second.
  const std::string_view fresh = tail.substr(0, tail.size() / 2);
  const std::string_view damage = tail.substr(tail.size() / 2);
  std::string delta = lentix::CompressDelta(fresh, held);
  for (std::size_t i = 0; i + 1 < damage.size(); i += 2) {
    delta[static_cast<unsigned char>(damage[i]) % delta.size()] ^= damage[i + 1];
  }
  std::string merged;
  try {
    merged = lentix::DecompressReply(delta, held, kLimit);
  } catch (const std::exception&) {
    return 0;
  }
  if (merged != fresh) {
    std::abort();  // a wrong copy that did not fail
  }
  return 0;
}
