#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace lentix {

// Files in a private temporary folder that is removed when the fuzzer exits.
std::string FuzzTempPath(const std::string& name);
// Writes the input to FuzzTempPath(name) and returns that path.
std::string WriteFuzzInput(const std::string& name, const std::uint8_t* data, std::size_t size);

}  // namespace lentix
