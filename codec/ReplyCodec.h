#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace lentix {

// The codec of replies to readers that announce what they hold: zstd frames, compressed either
// with the dictionary built into both programs (a full reply) or with the reader's copy as the
// prefix (a delta). Both ends share this file so that they cannot disagree.

// The header line by which each side says it speaks this, without its value.
inline constexpr char kRepeatHeader[] = "L";

// The tag of a copy's bytes: 64-bit FNV-1a as 16 lower-case hex digits.
std::string CopyTag(std::string_view copy);

// The dictionary built into both programs.
std::string_view ReplyDictionary();

// A zstd frame (level 19 unless told, with content checksum) of `data`, with the dictionary or
// with `prefix`.
std::string CompressFull(std::string_view data);
std::string CompressDelta(std::string_view data, std::string_view prefix, int level = 19);

enum class FrameKind { NotZstd, Full, Delta };
// What a body holds: a frame with the dictionary's ID, a frame without one, or no zstd frame.
FrameKind ReplyFrameKind(std::string_view body);

// Decodes one whole frame of either kind; `prefix` is used for a delta. Throws
// std::runtime_error naming the cause when the frame is cut, damaged, not one of ours, fails its
// checksum, or would decode past `limit` bytes.
std::string DecompressReply(std::string_view body, std::string_view prefix, std::uint64_t limit);

}  // namespace lentix
