#pragma once
#include <string>
#include <string_view>

namespace lentix {

// The text with exactly one "/" added when it does not already end with one; "" gives "/".
std::string EnsureTrailingSlash(std::string_view text);

}  // namespace lentix
