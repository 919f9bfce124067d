#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace lentix::server {

// HTML source, as short as we can write it, that the reader's HTML-to-text turns into exactly
// `text`: "<" as "&lt;", a blank after a blank behind an empty tag ("<> "), and "&" as "&amp;"
// only where the reader would otherwise read a reference. Proven by running the reader's own
// conversion on it; nothing when no such source is found.
std::optional<std::string> EncodeReaderText(std::string_view text);

}  // namespace lentix::server
