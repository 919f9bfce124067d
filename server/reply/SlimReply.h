#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace lentix::server {

// A value, shorter once escaped as XML text, that the reader shows exactly as it shows `raw`, and
// accepts as it accepts `raw` (never empty, never only white space). `raw` itself when nothing
// shorter reads the same.
std::string SlimValue(std::string_view raw);

}  // namespace lentix::server
