#pragma once
#include <string>
#include <string_view>

namespace lentix::server {

// One gzip member at libdeflate's strongest level.
std::string GzipCompress(std::string_view data);

}  // namespace lentix::server
