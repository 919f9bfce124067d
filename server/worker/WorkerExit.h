#pragma once

namespace lentix::server {

// How a conversion worker ends on its own.
inline constexpr int kExitOutOfMemory = 86;  // the address-space limit refused an allocation
inline constexpr int kExitUsage = 2;         // started by hand, not by the server

}  // namespace lentix::server
