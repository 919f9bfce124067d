#pragma once
#include <cstdint>
#include <string>

namespace lentix {

// Decompression stops once the output would pass this size: a reply that inflates further is a
// bomb, not a feed.
inline constexpr std::uint64_t kGunzipOutputLimit = std::uint64_t{64} << 20;

// Decompresses the gzip file source into target (created or replaced) in 16384-byte blocks. A
// source without the gzip signature is copied unchanged; concatenated members are all read.
// Returns 0 on success, -1 when a write fell short, -2 when closing the source failed (it ended
// inside a member), -3 when reading the source failed (corrupt data, bad CRC), -4 when the output
// would pass kGunzipOutputLimit (target then holds at most the limit). Both files are closed on
// every path. Throws std::system_error when either file cannot be opened.
int GunzipFile(const std::string& source, const std::string& target);

// GunzipFile then FixQuoteEntities on the target, in one pass: the target ends with exactly the
// bytes those two calls would leave in it, the document is never held whole. Same codes as
// GunzipFile; a failed write throws std::system_error instead of giving -1.
int GunzipFixedFile(const std::string& source, const std::string& target);

}  // namespace lentix
