/*
 * Compresses and decompresses reply bodies as zstd frames. A full reply uses the dictionary built
 * into the program; a delta references the reader's copy as a raw prefix. Both compressors use a
 * 2^24-byte window and write a content checksum, and the decoder caps its window at the same size.
 * DecompressReply sorts the body by the dictionary ID in its header and insists on the checksum
 * flag. It then streams the frame through a 16 KiB block into the result, refusing bodies that are
 * cut, too large, or followed by extra bytes. CopyTag names a copy by a shortened SHA-256 written
 * in Z85.
 */
#include "codec/ReplyCodec.h"

#include <zstd.h>

#include <array>
#include <memory>
#include <span>
#include <stdexcept>

#include "codec/Sha256.h"
#include "codec/Z85.h"

namespace lentix {

// Declared extern; ReplyDictionary views these bytes in place without copying them.
extern const unsigned char kReplyDictionaryBytes[];
extern const std::size_t kReplyDictionarySize;

namespace {

constexpr int kLevel = 19;
// Matches reach back over the whole copy: documents run to a few MiB.
constexpr int kWindowLog = 24;

// Deleters let unique_ptr free each context on every exit path, including the throws from Check.
struct CCtxFree {
  void operator()(ZSTD_CCtx* c) const { ZSTD_freeCCtx(c); }
};
struct DCtxFree {
  void operator()(ZSTD_DCtx* d) const { ZSTD_freeDCtx(d); }
};

// zstd reports failure through its size_t return values; this turns such a code into an exception
// naming the step and zstd's error name.
void Check(std::size_t code, const char* what) {
  if (ZSTD_isError(code) != 0) {
    throw std::runtime_error(std::string(what) + ": " + ZSTD_getErrorName(code));
  }
}

// Every compressor shares the window size and the checksum flag; only the level varies, which lets
// CompressDelta take a caller's level.
std::unique_ptr<ZSTD_CCtx, CCtxFree> NewCompressor(int level = kLevel) {
  std::unique_ptr<ZSTD_CCtx, CCtxFree> cctx(ZSTD_createCCtx());
  if (!cctx) {
    throw std::runtime_error("zstd: out of memory");
  }
  Check(ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_compressionLevel, level), "zstd level");
  Check(ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_windowLog, kWindowLog), "zstd window");
  Check(ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_checksumFlag, 1), "zstd checksum");
  return cctx;
}

std::string Compress(ZSTD_CCtx* cctx, std::string_view data) {
  // ZSTD_compressBound is the worst-case frame size, so one ZSTD_compress2 call fits and the
  // string is shrunk to the real size afterwards.
  std::string out(ZSTD_compressBound(data.size()), '\0');
  const std::size_t size = ZSTD_compress2(cctx, out.data(), out.size(), data.data(), data.size());
  Check(size, "zstd compression");
  out.resize(size);
  return out;
}

}  // namespace

// The 32-byte digest is cut to 16 bytes, which is four groups of four, so the tag is 4 × 5 = 20
// Z85 characters.
std::string CopyTag(std::string_view copy) {
  const std::array<std::uint8_t, 32> digest = Sha256(copy);
  return Z85Encode(std::span(digest).first<16>());
}

std::string_view ReplyDictionary() {
  return {reinterpret_cast<const char*>(kReplyDictionaryBytes), kReplyDictionarySize};
}

// A fresh context per call keeps the loaded dictionary to this one frame; the frame header then
// names the dictionary's ID, which is how ReplyFrameKind tells it from a delta.
std::string CompressFull(std::string_view data) {
  auto cctx = NewCompressor();
  const std::string_view dictionary = ReplyDictionary();
  Check(ZSTD_CCtx_loadDictionary(cctx.get(), dictionary.data(), dictionary.size()),
        "zstd dictionary");
  return Compress(cctx.get(), data);
}

// The prefix is only referenced, so `prefix` must stay alive until Compress returns; such a frame
// names no dictionary ID and therefore reads as a delta.
std::string CompressDelta(std::string_view data, std::string_view prefix, int level) {
  auto cctx = NewCompressor(level);
  Check(ZSTD_CCtx_refPrefix(cctx.get(), prefix.data(), prefix.size()), "zstd prefix");
  return Compress(cctx.get(), data);
}

FrameKind ReplyFrameKind(std::string_view body) {
  static constexpr std::string_view kMagic = "\x28\xb5\x2f\xfd";
  if (!body.starts_with(kMagic)) {
    return FrameKind::NotZstd;
  }
  // An ID of 0 covers both a frame that names no dictionary and a header too short to read; the
  // second case is then rejected by DecompressReply's later checks.
  const unsigned id = ZSTD_getDictID_fromFrame(body.data(), body.size());
  return id == 0 ? FrameKind::Delta : FrameKind::Full;
}

std::string DecompressReply(std::string_view body, std::string_view prefix, std::uint64_t limit) {
  const FrameKind kind = ReplyFrameKind(body);
  if (kind == FrameKind::NotZstd) {
    throw std::runtime_error("the reply is not a zstd frame");
  }
  // Frame_Header_Descriptor, bit 2: the frame ends with a checksum of its content. Without it a
  // delta decoded against the wrong copy would go unnoticed.
  if (body.size() < 5 || (static_cast<unsigned char>(body[4]) & 0x04) == 0) {
    throw std::runtime_error("the reply's zstd frame carries no content checksum");
  }
  std::unique_ptr<ZSTD_DCtx, DCtxFree> dctx(ZSTD_createDCtx());
  if (!dctx) {
    throw std::runtime_error("zstd: out of memory");
  }
  // Frames that need a window larger than the 2^24 bytes used on compression are refused instead
  // of making the decoder allocate more.
  Check(ZSTD_DCtx_setParameter(dctx.get(), ZSTD_d_windowLogMax, kWindowLog), "zstd window");
  if (kind == FrameKind::Full) {
    const std::string_view dictionary = ReplyDictionary();
    // A different ID throws the distinct UnknownDictionaryError, so callers can tell this case
    // apart from a damaged reply.
    const unsigned id = ZSTD_getDictID_fromFrame(body.data(), body.size());
    if (id != kReplyDictionaryId) {
      throw UnknownDictionaryError("the reply was compressed with dictionary " +
                                   std::to_string(id) + ", not " +
                                   std::to_string(kReplyDictionaryId));
    }
    Check(ZSTD_DCtx_loadDictionary(dctx.get(), dictionary.data(), dictionary.size()),
          "zstd dictionary");
  } else {
    // When this is not the copy the server compressed against, decoding yields wrong bytes, and
    // the frame's content checksum then makes ZSTD_decompressStream fail.
    Check(ZSTD_DCtx_refPrefix(dctx.get(), prefix.data(), prefix.size()), "zstd prefix");
  }
  std::string out;
  std::array<char, 16384> block{};
  ZSTD_inBuffer in{body.data(), body.size(), 0};
  // Starts nonzero so the loop runs at least once; ZSTD_decompressStream returns 0 only once the
  // whole frame is decoded and checked.
  std::size_t left = 1;
  while (left != 0) {
    ZSTD_outBuffer chunk{block.data(), block.size(), 0};
    left = ZSTD_decompressStream(dctx.get(), &chunk, &in);
    Check(left, "the reply cannot be decoded");
    out.append(block.data(), chunk.pos);
    // The limit is tested after each block, so at most limit + 16384 bytes are held before the
    // throw; with a limit of 1000, the first full block already throws.
    if (out.size() > limit) {
      throw std::runtime_error("the reply decodes beyond " + std::to_string(limit) + " bytes");
    }
    // All input is used, the output block still has room, and the frame is unfinished, so no
    // further call could make progress.
    if (left != 0 && in.pos == in.size && chunk.pos < chunk.size) {
      throw std::runtime_error("the reply ends inside its zstd frame");
    }
  }
  // Decoding stops at the end of the first frame; anything left over is a second frame or stray
  // bytes.
  if (in.pos != in.size) {
    throw std::runtime_error("the reply holds bytes after its zstd frame");
  }
  return out;
}

}  // namespace lentix
