#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace lentix::server {

// HTML source, as short as we can write it, that the reader's HTML-to-text turns into `text`
// ("&" and "<" as references, a blank after a blank as "&#32;"). Nothing when no such source
// is found.
std::optional<std::string> EncodeReaderText(std::string_view text);

// A value, shorter once escaped as XML text, that the reader shows exactly as it shows `raw`, and
// accepts as it accepts `raw` (never empty, never only white space). `raw` itself when nothing
// shorter reads the same.
std::string SlimValue(std::string_view raw);

}  // namespace lentix::server
