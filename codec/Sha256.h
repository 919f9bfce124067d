#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace lentix {

// SHA-256 (FIPS 180-4) of the bytes: the copy tags of repeat downloads need a hash no publisher
// can make collide, and the core links no crypto library.
std::array<std::uint8_t, 32> Sha256(std::string_view bytes);

}  // namespace lentix
