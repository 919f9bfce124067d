#pragma once
#include <cstddef>
#include <cstdint>

#include "server/worker/WorkerWire.h"

namespace lentix::server {

// Shuts the worker in before it reads any publisher byte: every descriptor but its socket (fd 0)
// closed, no core files, no files written, at most `address_space` bytes of address space, and a
// system-call filter that leaves reading and writing the socket, memory, and reading the
// character-set modules the decoder loads: no network, no new process, nothing written. Where
// the kernel refuses the filter the worker runs under the limits alone; the hello says so.
WorkerHello EnterSandbox(size_t address_space);

}  // namespace lentix::server
