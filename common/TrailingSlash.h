#pragma once
#include <string>
#include <string_view>

// The text with exactly one "/" added when it does not already end with one; "" gives "/".
std::string EnsureTrailingSlash(std::string_view text);
