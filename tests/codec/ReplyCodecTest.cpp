#include "codec/ReplyCodec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "codec/Sha256.h"

namespace lentix::test {
namespace {

constexpr std::uint64_t kLimit = std::uint64_t{1} << 20;

// Items long enough that a delta takes the held one from the copy rather than as literals.
std::string Item(const std::string& day) {
  std::string item = "<item>" + day;
  for (int n = 0; n < 40; ++n) {
    item += " news " + std::to_string(n * 37);
  }
  return item + "</item>";
}
const std::string kOld = "<Lentix><originalSize>9</originalSize>" + Item("monday") + "</Lentix>\n";
const std::string kNew =
    "<Lentix><originalSize>9</originalSize>" + Item("tuesday") + Item("monday") + "</Lentix>\n";

// The frame with its content checksum taken away: the descriptor's flag cleared, the last four
// bytes dropped. Still a well-formed zstd frame.
std::string WithoutChecksum(std::string frame) {
  frame[4] = static_cast<char>(frame[4] & ~0x04);
  frame.resize(frame.size() - 4);
  return frame;
}

TEST(ReplyCodecTest, BothKindsRoundTrip) {
  const std::string full = CompressFull(kNew);
  EXPECT_EQ(ReplyFrameKind(full), FrameKind::Full);
  EXPECT_EQ(DecompressReply(full, {}, kLimit), kNew);
  const std::string delta = CompressDelta(kNew, kOld);
  EXPECT_EQ(ReplyFrameKind(delta), FrameKind::Delta);
  EXPECT_EQ(DecompressReply(delta, kOld, kLimit), kNew);
}

// The dictionary named in the protocol's description is the one built in, byte for byte.
TEST(ReplyCodecTest, TheBuiltInDictionaryIsTheDescribedOne) {
  std::string hex;
  for (const std::uint8_t byte : Sha256(ReplyDictionary())) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", byte);
    hex += pair;
  }
  EXPECT_EQ(hex, "fe1314518c741cef91fe8b9f53c3c347e81bbff8800a424205d34290f2ee7999");
  EXPECT_EQ(ReplyDictionary().size(), 262144u);
  // The ID sits little-endian after the dictionary's magic number.
  const std::string_view id = ReplyDictionary().substr(4, 4);
  EXPECT_EQ(static_cast<unsigned>(static_cast<unsigned char>(id[0])) |
                static_cast<unsigned>(static_cast<unsigned char>(id[1])) << 8 |
                static_cast<unsigned>(static_cast<unsigned char>(id[2])) << 16 |
                static_cast<unsigned>(static_cast<unsigned char>(id[3])) << 24,
            kReplyDictionaryId);
}

// Without its checksum a delta decoded against the wrong copy would pass unnoticed.
TEST(ReplyCodecTest, AFrameWithoutContentChecksumIsRefused) {
  struct Case {
    const char* name;
    std::string frame;
    std::string prefix;
  };
  const Case cases[] = {
      {"full", WithoutChecksum(CompressFull(kNew)), ""},
      {"delta", WithoutChecksum(CompressDelta(kNew, kOld)), kOld},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      DecompressReply(c.frame, c.prefix, kLimit);
      ADD_FAILURE() << "a frame without checksum was decoded";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "the reply's zstd frame carries no content checksum");
    }
  }
}

TEST(ReplyCodecTest, AFullReplyNamingAnotherDictionaryIsAnUnknownDictionary) {
  std::string full = CompressFull(kNew);
  // Frame header: magic, descriptor, the window byte unless single-segment, the 4-byte ID.
  const std::size_t idAt = 5 + ((full[4] & 0x20) != 0 ? 0 : 1);
  ASSERT_EQ(full[4] & 0x03, 3);
  full[idAt] = static_cast<char>(full[idAt] ^ 0x01);
  try {
    DecompressReply(full, {}, kLimit);
    ADD_FAILURE() << "a frame of another dictionary was decoded";
  } catch (const UnknownDictionaryError& error) {
    EXPECT_EQ(std::string(error.what()),
              "the reply was compressed with dictionary 1787278457, not 1787278456");
  }
}

TEST(ReplyCodecTest, ADeltaAgainstAnotherCopyFailsItsChecksum) {
  const std::string delta = CompressDelta(kNew, kOld);
  std::string other = kOld;
  other[other.find("news 370")] = 'N';
  EXPECT_THROW(DecompressReply(delta, other, kLimit), std::runtime_error);
}

}  // namespace
}  // namespace lentix::test
