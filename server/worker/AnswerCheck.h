#pragma once
#include <cstddef>
#include <string>

#include "server/worker/WorkerWire.h"

namespace lentix::server {

// Why `answer` is none a worker sends for a feed of `body` bytes converted within `address_space`
// bytes (which the wire already holds its title and reply to); empty when it could be one. A worker
// may have been taken over by the document it read: each field is held to what was asked, and the
// reply is decoded, within that address space, to the document for this feed.
std::string AnswerFault(const WorkerAnswer& answer, size_t body, size_t address_space);

}  // namespace lentix::server
