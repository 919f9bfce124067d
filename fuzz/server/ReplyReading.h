#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/convert/Feed.h"

namespace lentix {

using Reading = std::vector<std::pair<std::string, std::string>>;

// Stops the fuzzer with the failure and the input that caused it.
[[noreturn]] void FuzzFail(std::string_view what, std::string_view input);

// What the reader lists for a reply document, read as it reads a stored reply: quote references
// fixed, then the document read. The reply must be readable and carry the full size 1234.
Reading ReadReplyAsReader(const std::string& document, std::string_view input);

// Whether the reader shows each item's title and description as the server meant them: every text
// the reply could write exactly (EncodeReaderText) must read back unchanged.
bool ShowsTheMeantTexts(const server::TextFeed& feed, const Reading& shown);

}  // namespace lentix
