#pragma once
#include <string>
#include <string_view>

namespace lentix::server {

void AppendUtf8(std::string& out, char32_t code);
bool IsValidUtf8(std::string_view text);
// The longest prefix of text of at most max_bytes that does not cut a UTF-8 sequence.
std::string_view Utf8Prefix(std::string_view text, size_t max_bytes);

}  // namespace lentix::server
