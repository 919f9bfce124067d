#include "server/http/Connections.h"

#include <poll.h>

#include <cstring>

#include "server/http/PageAnswer.h"
#include "server/http/QueueAnswer.h"
#include "server/http/Routing.h"
#include "server/service/AddressPolicy.h"
#include "server/service/NoThrow.h"

namespace lentix::server {

namespace {

ConnectionState* StateOf(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info =
      MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
  return info ? static_cast<ConnectionState*>(info->socket_context) : nullptr;
}

// True when the reader closed its side: nobody will read the answer.
bool ClientLeft(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info =
      MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
  if (info == nullptr) {
    return false;
  }
  pollfd peer{info->connect_fd, POLLRDHUP, 0};
  return poll(&peer, 1, 0) == 1 && (peer.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

// The head is in: the connection may now idle longer, the OPML form starts reading, and the
// request counts until the library reports its completion, which it does for every request it
// has shown the application.
void HeadRead(ServerParts& parts, MHD_Connection* connection, Request& request,
              const char* method) {
  MHD_set_connection_option(connection, MHD_CONNECTION_OPTION_TIMEOUT, parts.options.idle_timeout);
  OpenForm(parts, connection, request, method);
  std::lock_guard lock(parts.workers_mutex);
  ++parts.requests;
  request.counted = true;
}

MHD_Result Access(ServerParts& parts, MHD_Connection* connection, Request& request,
                  const char* method, const char* upload_data, size_t* upload_size) {
  // The first call only announces the head; answering before the request is complete would
  // make the library close the connection instead of keeping it alive.
  if (!request.headers_seen || *upload_size != 0) {
    if (!request.headers_seen) {
      HeadRead(parts, connection, request, method);
    } else if (request.form && !request.form->Read(upload_data, *upload_size)) {
      request.form.reset();
      request.form_error = "the OPML download's form is malformed";
    }
    request.headers_seen = true;
    *upload_size = 0;  // other request bodies carry nothing for us
    return MHD_YES;
  }
  if (request.answer) {
    return Queue(parts, connection, request, *request.answer);
  }
  request.log.method = method;
  request.log.target = request.raw_target;
  request.head = std::strcmp(method, MHD_HTTP_METHOD_HEAD) == 0;
  std::optional<Answer> answer = Route(parts, connection, request, method);
  return answer ? Queue(parts, connection, request, *answer) : MHD_YES;
}

}  // namespace

void OnConnection(void*, MHD_Connection*, void** socket_context,
                  MHD_ConnectionNotificationCode code) {
  NoThrow("tracking a connection", 0, [&] {
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
      *socket_context = new ConnectionState;
    } else {
      delete static_cast<ConnectionState*>(*socket_context);
      *socket_context = nullptr;
    }
    return 0;
  });
}

void* OnUri(void*, const char* uri, MHD_Connection* connection) {
  return NoThrow("reading a request target", static_cast<void*>(nullptr), [&]() -> void* {
    ConnectionState* owner = StateOf(connection);
    if (owner == nullptr) {
      return nullptr;
    }
    owner->request = std::make_unique<Request>();
    owner->request->raw_target = uri ? uri : "";
    return owner->request.get();
  });
}

void OnCompleted(void* cls, MHD_Connection* connection, void** req_cls,
                 MHD_RequestTerminationCode) {
  auto* request = static_cast<Request*>(*req_cls);
  if (request == nullptr) {
    return;
  }
  *req_cls = nullptr;
  auto* parts = static_cast<ServerParts*>(cls);
  NoThrow("finishing a request", 0, [&] {
    if (request->counted) {
      std::lock_guard lock(parts->workers_mutex);
      --parts->requests;
      parts->finished.notify_all();
    }
    request->log.duration =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - request->start);
    if (request->log.status != 0) {
      parts->log.Write(request->log);
    }
    return 0;
  });
  ConnectionState* owner = StateOf(connection);
  if (owner != nullptr && owner->request.get() == request) {
    owner->request.reset();
  }
}

MHD_Result OnAccess(void* cls, MHD_Connection* connection, const char*, const char* method,
                    const char*, const char* upload_data, size_t* upload_size, void** req_cls) {
  // MHD_NO closes the connection: the reader sees a failure, never a half-built answer.
  return NoThrow("answering a request", MHD_NO, [&] {
    auto* request = static_cast<Request*>(*req_cls);
    return request ? Access(*static_cast<ServerParts*>(cls), connection, *request, method,
                            upload_data, upload_size)
                   : MHD_NO;
  });
}

std::optional<Answer> AnswerInPool(ServerParts& parts, MHD_Connection* connection, Request& request,
                                   const std::string& client, PoolWork work) {
  std::unique_lock lock(parts.workers_mutex);
  if (parts.stopping) {
    return OutcomeAnswer(ServiceOutcome::Stopping, "the server is stopping");
  }
  // The job finishes by resuming the connection with its answer, whichever way it ends.
  // The lock orders it after the suspension below.
  auto finish = [&parts, connection, &request](Answer answer) {
    std::lock_guard done(parts.workers_mutex);
    request.answer = std::move(answer);
    MHD_resume_connection(connection);
    --parts.workers;
    parts.finished.notify_all();
  };
  FairPool::Job job{
      [finish, work = std::move(work)](const std::function<bool()>& left) { finish(work(left)); },
      [finish](const std::string& reason) { finish(OutcomeAnswer(ServiceOutcome::Busy, reason)); },
      [connection] { return ClientLeft(connection); }};
  if (!parts.pool.Submit(client, std::move(job))) {
    return OutcomeAnswer(ServiceOutcome::Busy,
                         "the server is busy with this client's requests, try again later");
  }
  MHD_suspend_connection(connection);
  ++parts.workers;
  return std::nullopt;
}

std::string ClientOf(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info =
      MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  return info && info->client_addr ? AddressText(info->client_addr) : std::string();
}

}  // namespace lentix::server
