#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lentix {

using Reading = std::vector<std::pair<std::string, std::string>>;

// Stops the fuzzer with the failure and the input that caused it.
[[noreturn]] void FuzzFail(std::string_view what, std::string_view input);

// What the reader lists for a reply document, read as it reads a stored reply: quote references
// fixed, then the document read. The reply must be readable and carry the full size 1234.
Reading ReadReplyAsReader(const std::string& document, std::string_view input);

}  // namespace lentix
