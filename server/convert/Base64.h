#pragma once
#include <string>
#include <string_view>

namespace lentix::server {

// The bytes of base64 text; white space and anything outside the alphabet are skipped, and
// decoding stops at the first "=".
std::string DecodeBase64(std::string_view text);

}  // namespace lentix::server
