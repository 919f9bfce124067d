#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lentix {

// The codec of replies to readers that announce what they hold: zstd frames, compressed either
// with the dictionary built into both programs (a full reply) or with the reader's copy as the
// prefix (a delta). Both ends share this file so that they cannot disagree.

// The header line by which each side says it speaks this, without its value.
inline constexpr char kRepeatHeader[] = "L";

// The tag of a copy's bytes: the first 16 bytes of their SHA-256 in Z85, 20 characters.
std::string CopyTag(std::string_view copy);

// The dictionary built into both programs, the ID its frames name, and the value of the header
// line by which a server announces that it compresses with it.
std::string_view ReplyDictionary();
inline constexpr unsigned kReplyDictionaryId = 1787278456;
inline constexpr char kReplyDictionaryName[] = "1";

// A full reply compressed with a dictionary this program does not hold.
class UnknownDictionaryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A zstd frame (level 19 unless told, with content checksum) of `data`, with the dictionary or
// with `prefix`.
std::string CompressFull(std::string_view data);
std::string CompressDelta(std::string_view data, std::string_view prefix, int level = 19);

enum class FrameKind { NotZstd, Full, Delta };
// What a body holds: a frame with the dictionary's ID, a frame without one, or no zstd frame.
FrameKind ReplyFrameKind(std::string_view body);

// Decodes one whole frame of either kind; `prefix` is used for a delta. Throws
// UnknownDictionaryError for a full reply naming another dictionary, and std::runtime_error naming
// the cause when the frame is cut, damaged, carries no content checksum, fails it, needs a window
// past 2^24 bytes, or would decode past `limit` bytes.
std::string DecompressReply(std::string_view body, std::string_view prefix, std::uint64_t limit);

}  // namespace lentix
