/*
 * Checks the SHA-256 function against fixed lowercase-hex digests and the Z85 encoder against
 * fixed strings. Hex turns each digest into text so that a mismatch prints both sides readably,
 * and the Z85 test also pins the empty input and a length that is not a multiple of four.
 */
#include "codec/Sha256.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "codec/Z85.h"

namespace lentix::test {
namespace {

// Writes two lowercase hex digits per byte, 64 characters in all; the three-byte buffer holds both
// digits and the NUL that snprintf appends.
std::string Hex(const std::array<std::uint8_t, 32>& digest) {
  std::string hex;
  for (const std::uint8_t byte : digest) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", byte);
    hex += pair;
  }
  return hex;
}

struct DigestCase {
  std::string input;
  const char* digest;
};

// FIPS 180-4's examples, one million "a", and the lengths around a block's padding boundary.
TEST(Sha256Test, KnownDigests) {
  // Padding adds at least one byte plus an 8-byte length, so 55 bytes is the longest input that
  // fits one 64-byte block; 55 to 65 straddle that point and the point where the data alone fills
  // a block.
  const DigestCase cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlm"
       "nopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(65, 'a'), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
  };
  for (const DigestCase& c : cases) {
    // Inputs reach a million bytes, so each failure is labelled by length instead.
    SCOPED_TRACE(c.input.size());
    EXPECT_EQ(Hex(Sha256(c.input)), c.digest);
  }
}

TEST(Z85Test, EncodesTheReferenceExampleAndRefusesPartialGroups) {
  const std::array<std::uint8_t, 8> hello = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  EXPECT_EQ(Z85Encode(hello), "HelloWorld");
  EXPECT_EQ(Z85Encode(std::span(hello).first(0)), "");
  const std::array<std::uint8_t, 4> top = {0xff, 0xff, 0xff, 0xff};
  EXPECT_EQ(Z85Encode(top), "%nSc0");
  // Three bytes are not a whole group of four, so the encoder must throw rather than pad.
  EXPECT_THROW(Z85Encode(std::span(hello).first(3)), std::invalid_argument);
}

}  // namespace
}  // namespace lentix::test
