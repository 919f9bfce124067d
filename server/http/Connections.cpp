/*
 * Carries each connection through the library's callbacks. OnConnection gives the socket a
 * ConnectionState and a slot in ConnectionSlots. OnUri makes the Request it returns as req_cls.
 * OnAccess then passes the head, the body chunks and the final call to Access, which routes the
 * request. OnCompleted uncounts and logs the request and restarts the head deadline. A request
 * answered in the pool suspends its connection. Its job stores the answer and resumes the
 * connection, and the next OnAccess call queues that answer. workers_mutex guards the requests and
 * workers counts, and finished is notified when either drops.
 */
#include "server/http/Connections.h"

#include <poll.h>
#include <sys/socket.h>

#include <cstring>
#include <stdexcept>

#include "server/http/PageAnswer.h"
#include "server/http/QueueAnswer.h"
#include "server/http/Routing.h"
#include "server/service/AddressPolicy.h"
#include "server/service/NoThrow.h"

namespace lentix::server {

namespace {

// The context is set in OnConnection; null when the library reports none.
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
  // A zero timeout makes this a check that never blocks. It is true only when the socket reports a
  // hangup or an error; data waiting to be read does not count.
  return poll(&peer, 1, 0) == 1 && (peer.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

ConnectionSlots::Id SlotOf(MHD_Connection* connection) {
  const ConnectionState* state = StateOf(connection);
  // A connection with no state gets 0, which ConnectionSlots never issues, so the slot calls made
  // with it change nothing.
  return state ? state->slot : 0;
}

// The head is in: the connection may now idle longer, and the request counts until the library
// reports its completion, which it does for every request it has shown the application. A
// request refused on its head is answered at once; its body, if any, is never read.
MHD_Result HeadRead(ServerParts& parts, MHD_Connection* connection, Request& request,
                    const char* method) {
  MHD_set_connection_option(connection, MHD_CONNECTION_OPTION_TIMEOUT, parts.options.idle_timeout);
  {
    std::lock_guard lock(parts.workers_mutex);
    // counted lets OnCompleted decrement only requests that were incremented here.
    ++parts.requests;
    request.counted = true;
  }
  request.log.method = method;
  request.log.target = request.raw_target;
  request.head = std::strcmp(method, MHD_HTTP_METHOD_HEAD) == 0;
  OpenForm(parts, connection, request, method);
  if (std::optional<Answer> refusal = RefuseAtHead(connection, request, method)) {
    return Queue(parts, connection, request, *refusal);
  }
  if (request.form) {
    // The deadline moves to the body limit only when a form will read a body.
    parts.slots.BodyFollows(SlotOf(connection));
  }
  return MHD_YES;
}

MHD_Result Access(ServerParts& parts, MHD_Connection* connection, Request& request,
                  const char* method, const char* upload_data, size_t* upload_size) {
  // The first call only announces the head; answering before the request is complete would
  // make the library close the connection instead of keeping it alive.
  if (!request.headers_seen) {
    request.headers_seen = true;
    return HeadRead(parts, connection, request, method);
  }
  if (*upload_size != 0) {
    // Once the form fails it is dropped, and the chunks after that are consumed unread so the
    // request can still be answered with form_error.
    if (request.form && !request.form->Read(upload_data, *upload_size)) {
      request.form.reset();
      request.form_error = "the OPML download's form is malformed";
    }
    *upload_size = 0;
    return MHD_YES;
  }
  // Set by a pool job's finish; after the resume the library calls again with no data, and this
  // branch sends the answer.
  if (request.answer) {
    return Queue(parts, connection, request, *request.answer);
  }
  // Clears the deadline before routing so that the watchdog does not shut down a connection whose
  // answer is being built in the pool.
  parts.slots.RequestRead(SlotOf(connection));
  std::optional<Answer> answer = Route(parts, connection, request);
  // No answer means one comes later, as when AnswerInPool suspended the connection; MHD_YES keeps
  // the connection open.
  return answer ? Queue(parts, connection, request, *answer) : MHD_YES;
}

}  // namespace

void OnConnection(void* cls, MHD_Connection* connection, void** socket_context,
                  MHD_ConnectionNotificationCode code) {
  auto* parts = static_cast<ServerParts*>(cls);
  NoThrow("tracking a connection", 0, [&] {
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
      auto* state = new ConnectionState;
      *socket_context = state;
      const MHD_ConnectionInfo* fd =
          MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
      if (fd == nullptr) {
        throw std::runtime_error("the library tells no socket of a new connection");
      }
      state->slot = parts->slots.Open(ClientOf(connection), fd->connect_fd);
      if (state->slot == 0) {
        // The library owns the socket, so it is shut down rather than closed.
        shutdown(fd->connect_fd, SHUT_RDWR);  // refused: the library closes it as a client gone
      }
    } else {
      auto* state = static_cast<ConnectionState*>(*socket_context);
      // A refused connection holds no slot to free.
      if (state != nullptr && state->slot != 0) {
        parts->slots.Close(state->slot);
      }
      delete state;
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
    // A new request on a kept-alive connection replaces the one before it.
    owner->request = std::make_unique<Request>();
    owner->request->raw_target = uri ? uri : "";
    // This pointer becomes req_cls for OnAccess and OnCompleted.
    return owner->request.get();
  });
}

void OnCompleted(void* cls, MHD_Connection* connection, void** req_cls,
                 MHD_RequestTerminationCode) {
  auto* request = static_cast<Request*>(*req_cls);
  // Null when OnUri found no connection state.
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
  if (owner != nullptr) {
    // On a kept-alive connection the next request's head deadline starts from now.
    parts->slots.Answered(owner->slot);
    // Frees the Request only if a newer one has not already replaced it.
    if (owner->request.get() == request) {
      owner->request.reset();
    }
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
  // The lock is held through Submit, the suspend and the workers increment, and finish takes the
  // same lock, so a job cannot resume the connection or decrement workers before this call is
  // done.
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
  // The three callbacks run the work, answer 503 when the pool gives up the job, and report
  // whether the reader has left.
  FairPool::Job job{
      [finish, work = std::move(work)](const std::function<bool()>& left) { finish(work(left)); },
      [finish](const std::string& reason) { finish(OutcomeAnswer(ServiceOutcome::Busy, reason)); },
      [connection] { return ClientLeft(connection); }};
  // When the pool refuses the job nothing has been suspended, so the answer goes out at once.
  if (!parts.pool.Submit(client, std::move(job))) {
    return OutcomeAnswer(ServiceOutcome::Busy,
                         "the server is busy with this client's requests, try again later");
  }
  MHD_suspend_connection(connection);
  // Stop waits for this count to reach zero before it stops the daemon.
  ++parts.workers;
  return std::nullopt;
}

std::string ClientOf(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info =
      MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  return info && info->client_addr ? AddressText(info->client_addr) : std::string();
}

}  // namespace lentix::server
