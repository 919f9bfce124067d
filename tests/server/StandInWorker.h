#pragma once
#include <functional>
#include <optional>

#include "server/worker/WorkerWire.h"

namespace lentix::test {

// The loop of a stand-in conversion worker on lentix-convert's wire (fd 0): hello, then each
// request answered by `answer` (nothing: the worker ends with 1), then `after_sent` once the
// answer is sent. Returns the worker's exit status.
int ServeRequests(
    const std::function<std::optional<server::WorkerAnswer>(const server::WorkerRequest&)>& answer,
    const std::function<void(const server::WorkerRequest&)>& after_sent = {});

}  // namespace lentix::test
