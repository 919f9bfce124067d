#pragma once
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lentix::server {

// One gzip member at libdeflate's strongest level.
std::string GzipCompress(std::string_view data);

// One gzip member by zopfli: a few bytes smaller, at some thirty times the CPU. It works in
// parts of 64 KiB and gives up between two parts once `stop` is set (nothing then).
std::optional<std::string> ZopfliGzip(std::string_view data, const std::atomic<bool>& stop);

// The data of one gzip member, at most `max_size` bytes; throws std::runtime_error when it is not
// one or holds more. What it holds is never taken from its trailer: memory grows with what is
// decoded.
std::string GzipDecompress(std::string_view gzip, size_t max_size = SIZE_MAX);

}  // namespace lentix::server
