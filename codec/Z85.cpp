/*
 * Encodes bytes as Z85: each four-byte group, read big-endian, becomes five characters of an
 * 85-character alphabet, most significant digit first.
 */
#include "codec/Z85.h"

#include <stdexcept>
#include <string_view>

namespace lentix {

std::string Z85Encode(std::span<const std::uint8_t> bytes) {
  static constexpr std::string_view kAlphabet =
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
  if (bytes.size() % 4 != 0) {
    throw std::invalid_argument("Z85 encodes whole groups of four bytes, not " +
                                std::to_string(bytes.size()));
  }
  std::string text;
  text.reserve(bytes.size() / 4 * 5);
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    std::uint32_t value = std::uint32_t{bytes[i]} << 24 | std::uint32_t{bytes[i + 1]} << 16 |
                          std::uint32_t{bytes[i + 2]} << 8 | std::uint32_t{bytes[i + 3]};
    char group[5];
    // Digits come out least significant first through % 85 and / 85, so they fill the group from
    // index 4 down; four zero bytes give "00000".
    for (int k = 4; k >= 0; --k) {
      group[k] = kAlphabet[value % 85];
      value /= 85;
    }
    text.append(group, 5);
  }
  return text;
}

}  // namespace lentix
