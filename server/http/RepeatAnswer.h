#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "server/delta/RepeatReplies.h"
#include "server/http/Answer.h"
#include "server/http/ServerParts.h"

namespace lentix::server {

// The answer to a reader naming its copy (docs/protocol.md), from `result`: 304 without a body
// when the copy is current, 226 (IM Used) with the zstd full reply or delta otherwise; neither is
// a status a cache stores by its own heuristics. A reply whose document cannot be read is a 502.
// Counted in the statistics (no body bytes when `head`).
Answer HeldCopyAnswer(ServerParts& parts, const std::string& url, const Reply& reply,
                      const RepeatResult& result, bool head);

// The result for a reader holding the copy tagged `held`, when it needs no build: quick enough
// for the event loop. Nothing when it must be built (BuildRepeat, in the pool).
std::optional<RepeatResult> BuiltRepeat(ServerParts& parts, const std::string& url,
                                        const Reply& reply, const std::string& held);
// The result, built now unless built or being built (then waited for); on a pool thread.
RepeatResult BuildRepeat(ServerParts& parts, const std::string& url, const Reply& reply,
                         const std::string& held, const std::function<bool()>& left);

// Keeps the copy of a reply served plainly, which its reader names next time; cheap, on a pool
// thread already.
void KeepCopy(ServerParts& parts, const std::string& url, const Reply& reply);
// Keeps the copy and builds the answers for a reply served plainly, as `client`'s job in the
// pool, unless built: readers naming an older copy find their delta built.
void PrepareRepeat(ServerParts& parts, const std::string& client, const std::string& url,
                   const std::shared_ptr<const Reply>& reply);

}  // namespace lentix::server
