#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace lentix {

// Z85 (ZeroMQ RFC 32): five characters for each four bytes, big-endian, from an alphabet of 85
// characters that all may stand in an HTTP header value. Throws std::invalid_argument when the
// byte count is not a multiple of four.
std::string Z85Encode(std::span<const std::uint8_t> bytes);

}  // namespace lentix
