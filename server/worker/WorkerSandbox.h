#pragma once
#include <cstddef>
#include <cstdint>

#include "server/worker/WorkerWire.h"

namespace lentix::server {

// Shuts the worker in before it reads any publisher byte: every descriptor but its socket (fd 0)
// closed, no core files, no files written, at most `address_space` bytes of address space, and a
// system-call filter that leaves reading and writing the socket, memory, and reading the
// character-set modules the decoder loads: no network, no new process, nothing written, no file
// but those modules read, no signal but to itself, its limits read only. Where the kernel refuses
// the filter the worker runs under the limits alone; the hello says so. `landlock` false: as on
// a kernel without Landlock.
WorkerHello EnterSandbox(size_t address_space, bool landlock = true);

}  // namespace lentix::server
