#pragma once
#include <functional>
#include <optional>
#include <string>

#include <microhttpd.h>

#include "server/http/Answer.h"
#include "server/http/Request.h"
#include "server/http/ServerParts.h"

namespace lentix::server {

// The library's callbacks, `cls` being the ServerParts: a connection's life, a request's head,
// body and completion, each request counted from its head to its completion for a stop.
void OnConnection(void* cls, MHD_Connection* connection, void** socket_context,
                  MHD_ConnectionNotificationCode code);
void* OnUri(void* cls, const char* uri, MHD_Connection* connection);
void OnCompleted(void* cls, MHD_Connection* connection, void** req_cls,
                 MHD_RequestTerminationCode code);
MHD_Result OnAccess(void* cls, MHD_Connection* connection, const char* url, const char* method,
                    const char* version, const char* upload_data, size_t* upload_size,
                    void** req_cls);

// Work for a pool thread: the answer, given whether the reader has closed its connection.
using PoolWork = std::function<Answer(const std::function<bool()>& left)>;

// Runs `work` as `client`'s job in the pool while `connection` is suspended; the connection is
// resumed with its answer, or with a 503 when the pool gives the job up. Nothing when the job is
// queued; else the answer to send at once (the server is stopping, or `client` has too many
// requests queued).
std::optional<Answer> AnswerInPool(ServerParts& parts, MHD_Connection* connection, Request& request,
                                   const std::string& client, PoolWork work);

// The peer's address without its port: what requests are queued by.
std::string ClientOf(MHD_Connection* connection);

}  // namespace lentix::server
