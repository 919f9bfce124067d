#include "server/http/HttpServer.h"

#include <malloc.h>
#include <microhttpd.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <unistd.h>
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "codec/ReplyCodec.h"
#include "server/http/OpmlForm.h"
#include "server/http/OutcomeStatus.h"
#include "server/http/Pages.h"
#include "server/http/RepeatAnswer.h"
#include "server/http/RequestLog.h"
#include "server/http/ServedFiles.h"
#include "server/reply/CacheHeaders.h"
#include "server/service/AddressPolicy.h"
#include "server/service/FeedUrl.h"
#include "server/service/LogText.h"
#include "server/service/NoThrow.h"
#include "server/worker/WorkerPool.h"

namespace lentix::server {

const char* const kValidatorsHeader = "Lentix-Validators";

namespace {

constexpr std::string_view kFeedScript = "core.php";
// Files of ServerOptions::serve_dir are published below this path.
constexpr std::string_view kServedFolder = "/feeds/";
// Event loops at least, on a machine of one core: one may wait in a slow client's write while
// another accepts.
constexpr unsigned kMinEventLoops = 2;
// What the library gives each connection for a request's head and the response's. It clears all
// of it for every request, so its size is paid on each: 12 KiB reads a target of 8,000 bytes,
// what HTTP asks every recipient to read, beside a browser's headers. The OPML download's many
// URLs come in a body.
constexpr size_t kRequestMemory = 12 << 10;

std::string_view PathOf(std::string_view target) { return target.substr(0, target.find('?')); }

std::string_view LastSegment(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// What to send: a text body, a cached reply or an open file.
struct Answer {
  unsigned status = MHD_HTTP_OK;
  const char* content_type = "text/plain; charset=utf-8";  // null: none
  std::string body;
  std::shared_ptr<const Reply> reply;
  // The reply as a reader gets it, built once (ReadyResponses); null: build a response.
  MHD_Response* ready = nullptr;
  std::shared_ptr<const std::string> page;  // shared with other connections
  std::optional<ServedFile> file;
  std::vector<std::pair<const char*, std::string>> headers;
};

// A feed request that ended without a reply: its cause as the body, under the outcome's head.
Answer OutcomeAnswer(ServiceOutcome outcome, const std::string& cause) {
  OutcomeHead head = HeadOf(outcome);
  Answer answer;
  answer.status = head.status;
  answer.body = cause + "\n";
  answer.headers = std::move(head.headers);
  return answer;
}

// Any other request that cannot be served; like a failed feed request, no answer to keep.
Answer TextAnswer(unsigned status, const std::string& text) {
  Answer answer;
  answer.status = status;
  answer.body = text + "\n";
  answer.headers.emplace_back(MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
  return answer;
}

template <typename Owner>
void FreeShared(void* cls) {
  delete static_cast<std::shared_ptr<const Owner>*>(cls);
}

// A response sending `bytes` in place, which `owner` keeps alive until the library is done.
template <typename Owner>
MHD_Response* SharedResponse(const std::shared_ptr<const Owner>& owner, const std::string& bytes,
                             uint64_t* bytes_out) {
  auto* keep = new std::shared_ptr<const Owner>(owner);
  MHD_Response* response = MHD_create_response_from_buffer_with_free_callback_cls(
      bytes.size(), const_cast<char*>(bytes.data()), &FreeShared<Owner>, keep);
  if (response == nullptr) {
    delete keep;
  }
  *bytes_out = bytes.size();
  return response;
}

MHD_Response* MakeResponse(Answer& answer, uint64_t* bytes_out) {
  MHD_Response* response;
  if (answer.reply) {
    response = SharedResponse(answer.reply, answer.reply->gzip, bytes_out);
  } else if (answer.page) {
    response = SharedResponse(answer.page, *answer.page, bytes_out);
  } else if (answer.file) {
    response = MHD_create_response_from_fd(answer.file->size, answer.file->fd);
    *bytes_out = answer.file->size;
  } else {
    response = MHD_create_response_from_buffer(answer.body.size(), answer.body.data(),
                                               MHD_RESPMEM_MUST_COPY);
    *bytes_out = answer.body.size();
  }
  if (response == nullptr) {
    return nullptr;
  }
  if (answer.content_type != nullptr) {
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, answer.content_type);
  }
  for (const auto& [name, value] : answer.headers) {
    MHD_add_response_header(response, name, value.c_str());
  }
  return response;
}

std::vector<std::string> ArgumentValues(MHD_Connection* connection, const char* key) {
  struct Collect {
    const char* key;
    std::vector<std::string> values;
  } collect{key, {}};
  MHD_get_connection_values(
      connection, MHD_GET_ARGUMENT_KIND,
      [](void* cls, MHD_ValueKind, const char* k, const char* v) -> MHD_Result {
        auto* c = static_cast<Collect*>(cls);
        if (v != nullptr && std::strcmp(k, c->key) == 0) {
          c->values.emplace_back(v);
        }
        return MHD_YES;
      },
      &collect);
  return collect.values;
}

}  // namespace

std::string FeedUrlOfTarget(const std::string& raw_target) {
  const size_t query = raw_target.find('?');
  if (query == std::string::npos || LastSegment(raw_target.substr(0, query)) != kFeedScript) {
    return {};
  }
  return FeedUrlFromWire(std::string_view(raw_target).substr(query + 1));
}

struct HttpServer::Request {
  std::string raw_target;
  // For the log line's duration only: the real time taken, whatever clock the service runs on.
  Clock::time_point start = Clock::now();
  RequestLogEntry log;
  bool head = false;
  bool headers_seen = false;
  bool counted = false;  // in HttpServer::requests_
  // A core.php request from a reader: the head carries nothing the reader does not read. From
  // the cache tier (kValidatorsHeader): the head carries all a cache uses.
  bool lean_head = false;
  bool validators = false;
  std::string if_none_match;
  // The tag of the copy a reader holds (empty: none), when it sent one (docs/protocol.md).
  std::optional<std::string> held;
  std::string client;  // the peer's address, which work for this request is charged to
  // Set by the worker that fetched the feed while the connection was suspended.
  std::optional<Answer> answer;
  // The reply a ready response sends in place, kept until the request completes.
  std::shared_ptr<const Reply> sending;
  // The OPML download's form, read as its body arrives; the cause when it cannot be read.
  std::unique_ptr<OpmlForm> form;
  std::string form_error;
};

// What libmicrohttpd keeps per connection: the request being read owns its memory here, so that a
// request the library rejects before the application sees it (a head too large, a client gone
// mid-head) is freed with its connection even though no completion is reported for it.
struct HttpServer::Connection {
  std::unique_ptr<Request> request;
};

struct Handlers {
  static void OnConnection(void*, MHD_Connection*, void** socket_context,
                           MHD_ConnectionNotificationCode code) {
    NoThrow("tracking a connection", 0, [&] {
      if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        *socket_context = new HttpServer::Connection;
      } else {
        delete static_cast<HttpServer::Connection*>(*socket_context);
        *socket_context = nullptr;
      }
      return 0;
    });
  }

  static HttpServer::Connection* ConnectionOf(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info ? static_cast<HttpServer::Connection*>(info->socket_context) : nullptr;
  }

  static void* OnUri(void*, const char* uri, MHD_Connection* connection) {
    return NoThrow("reading a request target", static_cast<void*>(nullptr), [&]() -> void* {
      HttpServer::Connection* owner = ConnectionOf(connection);
      if (owner == nullptr) {
        return nullptr;
      }
      owner->request = std::make_unique<HttpServer::Request>();
      owner->request->raw_target = uri ? uri : "";
      return owner->request.get();
    });
  }

  static void OnCompleted(void* cls, MHD_Connection* connection, void** req_cls,
                          MHD_RequestTerminationCode) {
    auto* request = static_cast<HttpServer::Request*>(*req_cls);
    if (request == nullptr) {
      return;
    }
    *req_cls = nullptr;
    auto* server = static_cast<HttpServer*>(cls);
    NoThrow("finishing a request", 0, [&] {
      if (request->counted) {
        std::lock_guard lock(server->workers_mutex_);
        --server->requests_;
        server->finished_.notify_all();
      }
      request->log.duration =
          std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - request->start);
      if (request->log.status != 0) {
        server->log_.Write(request->log);
      }
      return 0;
    });
    HttpServer::Connection* owner = ConnectionOf(connection);
    if (owner != nullptr && owner->request.get() == request) {
      owner->request.reset();
    }
  }

  static MHD_Result OnAccess(void* cls, MHD_Connection* connection, const char*, const char* method,
                             const char*, const char* upload_data, size_t* upload_size,
                             void** req_cls) {
    // MHD_NO closes the connection: the reader sees a failure, never a half-built answer.
    return NoThrow("answering a request", MHD_NO, [&] {
      auto* request = static_cast<HttpServer::Request*>(*req_cls);
      return request ? Access(*static_cast<HttpServer*>(cls), connection, *request, method,
                              upload_data, upload_size)
                     : MHD_NO;
    });
  }

  // The manager page's form: its ticked feeds may be far more than a request target holds.
  static bool IsOpmlForm(MHD_Connection* connection, const HttpServer::Request& request,
                         const char* method) {
    const char* page = MHD_lookup_connection_value(connection, MHD_GET_ARGUMENT_KIND, "page");
    return std::strcmp(method, MHD_HTTP_METHOD_POST) == 0 && page != nullptr &&
           std::strcmp(page, "opml") == 0 && LastSegment(PathOf(request.raw_target)) == "index.php";
  }

  static MHD_Result Access(HttpServer& server, MHD_Connection* connection,
                           HttpServer::Request& request, const char* method,
                           const char* upload_data, size_t* upload_size) {
    // The first call only announces the head; answering before the request is complete would
    // make the library close the connection instead of keeping it alive.
    if (!request.headers_seen || *upload_size != 0) {
      if (!request.headers_seen) {
        MHD_set_connection_option(connection, MHD_CONNECTION_OPTION_TIMEOUT,
                                  server.options_.idle_timeout);
        if (IsOpmlForm(connection, request, method)) {
          try {
            request.form =
                std::make_unique<OpmlForm>(connection, server.manager_page_.Feeds(server.stats_));
          } catch (const std::exception& e) {
            request.form_error = e.what();
          }
        }
        // Counted from here on: the library reports the completion of every request it has
        // shown the application.
        std::lock_guard lock(server.workers_mutex_);
        ++server.requests_;
        request.counted = true;
      } else if (request.form && !request.form->Read(upload_data, *upload_size)) {
        request.form.reset();
        request.form_error = "the OPML download's form is malformed";
      }
      request.headers_seen = true;
      *upload_size = 0;  // other request bodies carry nothing for us
      return MHD_YES;
    }
    if (request.answer) {
      return Queue(server, connection, request, *request.answer);
    }
    request.log.method = method;
    request.log.target = request.raw_target;
    request.head = std::strcmp(method, MHD_HTTP_METHOD_HEAD) == 0;
    if (!request.form_error.empty()) {
      return Queue(server, connection, request,
                   TextAnswer(MHD_HTTP_BAD_REQUEST, request.form_error));
    }
    if (!request.head && std::strcmp(method, MHD_HTTP_METHOD_GET) != 0 && !request.form) {
      return Queue(server, connection, request,
                   TextAnswer(MHD_HTTP_METHOD_NOT_ALLOWED,
                              "only GET and HEAD are served, and the OPML download's form"));
    }
    std::optional<Answer> answer = Route(server, connection, request);
    return answer ? Queue(server, connection, request, *answer) : MHD_YES;
  }

  static MHD_Result Queue(HttpServer& server, MHD_Connection* connection,
                          HttpServer::Request& request, Answer answer) {
    request.log.status = answer.status;
    if (answer.ready != nullptr && !server.stopping_) {
      request.sending = answer.reply;
      request.log.bytes_out = request.head ? 0 : answer.reply->gzip.size();
      return MHD_queue_response(connection, answer.status, answer.ready);
    }
    if (request.lean_head) {
      answer.content_type = nullptr;
      std::erase_if(answer.headers, [](const auto& header) {
        return std::strcmp(header.first, MHD_HTTP_HEADER_RETRY_AFTER) != 0 &&
               std::strcmp(header.first, kRepeatHeader) != 0;
      });
    } else if (request.validators) {
      answer.headers.emplace_back(MHD_HTTP_HEADER_DATE,
                                  HttpDate(server.options_.service.wall_clock()));
    }
    // While draining or busy, no connection is kept for a next request: its slot goes to
    // another reader.
    if (server.stopping_ || answer.status == MHD_HTTP_SERVICE_UNAVAILABLE) {
      answer.headers.emplace_back(MHD_HTTP_HEADER_CONNECTION, "close");
    }
    MHD_Response* response = MakeResponse(answer, &request.log.bytes_out);
    if (response == nullptr) {
      return MHD_NO;
    }
    if (request.head) {
      request.log.bytes_out = 0;
    }
    const MHD_Result queued = MHD_queue_response(connection, answer.status, response);
    MHD_destroy_response(response);
    return queued;
  }

  // Nothing when the answer comes later, from a worker.
  static std::optional<Answer> Route(HttpServer& server, MHD_Connection* connection,
                                     HttpServer::Request& request) {
    const std::string_view path = PathOf(request.raw_target);
    const std::string_view segment = LastSegment(path);
    if (segment == kFeedScript) {
      return FeedAnswer(server, connection, request);
    }
    if (path.starts_with(kServedFolder) && !server.options_.serve_dir.empty()) {
      auto file =
          OpenServedFile(server.options_.serve_dir, std::string(path.substr(kServedFolder.size())));
      if (!file) {
        return TextAnswer(MHD_HTTP_NOT_FOUND, "no such feed file");
      }
      Answer answer;
      answer.content_type = file->content_type;
      answer.file = file;
      return answer;
    }
    if (segment == "index.php" || path == "/") {
      return PageAnswer(server, connection, request);
    }
    return TextAnswer(MHD_HTTP_NOT_FOUND, "not found");
  }

  // A fresh cached reply is sent at once; anything that needs the publisher runs in a worker
  // while the connection is suspended, so the server's own threads never wait on the network.
  static std::optional<Answer> FeedAnswer(HttpServer& server, MHD_Connection* connection,
                                          HttpServer::Request& request) {
    server.stats_.CountRequest();
    request.validators =
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, kValidatorsHeader) != nullptr;
    request.lean_head = !request.validators;
    const std::string url = FeedUrlOfTarget(request.raw_target);
    request.log.target = url;
    if (MHD_lookup_connection_value(connection, MHD_HEADER_KIND, kFetchMarkerHeader) != nullptr) {
      return LoopAnswer();
    }
    const char* if_none_match =
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_IF_NONE_MATCH);
    if (if_none_match != nullptr) {
      request.if_none_match = if_none_match;
    }
    if (const char* held =
            MHD_lookup_connection_value(connection, MHD_HEADER_KIND, kRepeatHeader)) {
      request.held = held;
    }
    request.client = ClientOf(connection);
    // A cached reply came from a publisher, so the URL leads elsewhere: only a fetch needs the
    // (costlier) check of the URL against this server's own addresses. A repeat answer not yet
    // built is built in the pool like a fetch: the event loop only moves bytes.
    if (std::optional<ServiceResult> fresh = server.service_.Fresh(url)) {
      if (!request.held) {
        return ResultAnswer(server, request, url, *fresh, {});
      }
      if (std::optional<RepeatAnswer> built =
              server.repeat_.Built(url, fresh->reply->body_etag, *request.held)) {
        return ResultAnswer(server, request, url, *fresh, {RepeatFailure::None, *built, {}});
      }
    }
    const char* host = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Host");
    if (IsSelfRequest(url, server.own_, host ? host : "")) {
      return LoopAnswer();
    }
    if (!IsFetchableUrl(url)) {
      return OutcomeAnswer(ServiceOutcome::BadUrl, "bad feed URL: expected core.php?http(s)://...");
    }
    std::unique_lock lock(server.workers_mutex_);
    if (server.stopping_) {
      return OutcomeAnswer(ServiceOutcome::Stopping, "the server is stopping");
    }
    const std::string& client = request.client;
    // The job finishes by resuming the connection with its answer, whichever way it ends.
    // The lock orders it after the suspension below.
    auto finish = [&server, connection, &request](Answer answer) {
      std::lock_guard done(server.workers_mutex_);
      request.answer = std::move(answer);
      MHD_resume_connection(connection);
      --server.workers_;
      server.finished_.notify_all();
    };
    FairPool::Job job{
        [&server, &request, url, client, finish](const std::function<bool()>& left) {
          finish(NoThrow("fetching a feed",
                         OutcomeAnswer(ServiceOutcome::Failed, "the server failed to answer"),
                         [&] { return FetchAnswer(server, request, url, client, left); }));
        },
        [finish](const std::string& reason) {
          finish(OutcomeAnswer(ServiceOutcome::Busy, reason));
        },
        [connection] { return ClientLeft(connection); }};
    if (!server.pool_.Submit(client, std::move(job))) {
      return OutcomeAnswer(ServiceOutcome::Busy,
                           "the server is busy with this client's requests, try again later");
    }
    MHD_suspend_connection(connection);
    ++server.workers_;
    return std::nullopt;
  }

  // The peer's address without its port: what requests are queued by.
  static std::string ClientOf(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    return info && info->client_addr ? AddressText(info->client_addr) : std::string();
  }

  // True when the reader closed its side: nobody will read the answer.
  static bool ClientLeft(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    if (info == nullptr) {
      return false;
    }
    pollfd peer{info->connect_fd, POLLRDHUP, 0};
    return poll(&peer, 1, 0) == 1 && (peer.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
  }

  // Runs on a pool thread; `left` tells whether the reader has closed its connection.
  static Answer FetchAnswer(HttpServer& server, HttpServer::Request& request,
                            const std::string& url, const std::string& client,
                            const std::function<bool()>& left) {
    ServiceResult result = server.service_.Get(url, client, left);
    // Each pool thread allocates from its own heap, which keeps what a conversion freed unless
    // asked to give it back; the reply's spare room goes too.
    if (result.cache == CacheUse::Miss) {
      if (result.reply) {
        result.reply = AtItsSize(std::move(result.reply));
      }
      malloc_trim(0);
    }
    if (result.outcome != ServiceOutcome::Served) {
      return ResultAnswer(server, request, url, result, {});
    }
    if (request.held) {
      RepeatResult repeat = server.repeat_.Answer(url, result.reply->body_etag, result.reply->gzip,
                                                  *request.held, left);
      if (repeat.built) {
        LogRepeat("built repeat replies for " + PrintableText(url));
      }
      return ResultAnswer(server, request, url, result, repeat);
    }
    // Already on a pool thread: the copy is kept before the reader can name it.
    Remember(server, url, *result.reply);
    return ResultAnswer(server, request, url, result, {});
  }

  static Answer LoopAnswer() {
    return TextAnswer(MHD_HTTP_LOOP_DETECTED, "the feed URL leads back to a lentix-server");
  }

  // Keeps the copy of a reply served plainly, which its reader names next time. Nobody waits
  // for it: a cause goes to the log.
  static void Remember(HttpServer& server, const std::string& url, const Reply& reply) {
    const std::string error = server.repeat_.Remember(url, reply.body_etag, reply.gzip);
    if (!error.empty()) {
      LogRepeat("no repeat replies for " + PrintableText(url) + ": " + error);
    }
  }

  // One line per version built, not per reader: what each feed's answers cost shows in the log.
  static void LogRepeat(const std::string& text) {
    const std::string line = "lentix-server: " + text + "\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
  }

  // Keeps the copy of a reply served plainly and builds its answers, in the pool and charged to
  // the reader, so that readers naming an older copy find their delta built. A client whose queue
  // is full leaves it to its next request, which builds what it needs.
  static void PrepareLater(HttpServer& server, const HttpServer::Request& request,
                           const std::string& url, const std::shared_ptr<const Reply>& reply) {
    if (server.repeat_.Built(url, reply->body_etag, {})) {
      return;
    }
    FairPool::Job job{[&server, url, reply](const std::function<bool()>&) {
                        Remember(server, url, *reply);
                        if (server.repeat_.Prebuild(url, reply->body_etag, reply->gzip)) {
                          LogRepeat("built repeat replies for " + PrintableText(url));
                        }
                      },
                      [](const std::string&) {}, [] { return false; }};
    server.pool_.Submit(request.client, std::move(job));
  }

  static Answer ResultAnswer(HttpServer& server, HttpServer::Request& request,
                             const std::string& url, const ServiceResult& result,
                             const RepeatResult& repeat) {
    request.log.cache = CacheUseName(result.cache);
    request.log.bytes_in = result.fetched_bytes;
    if (result.outcome != ServiceOutcome::Served) {
      return OutcomeAnswer(result.outcome, result.error);
    }
    const Reply& reply = *result.reply;
    Answer answer;
    // A reader's head carries none of them (Queue): not worth formatting.
    if (!request.lean_head) {
      answer.headers = {
          {MHD_HTTP_HEADER_CACHE_CONTROL, "max-age=" + std::to_string(result.fresh_for.count())},
          {MHD_HTTP_HEADER_ETAG, reply.body_etag},
          {MHD_HTTP_HEADER_LAST_MODIFIED, HttpDate(reply.built)}};
    }
    // A cache in front already holds this very body.
    if (!request.if_none_match.empty() && IfNoneMatchHits(request.if_none_match, reply.body_etag)) {
      answer.status = MHD_HTTP_NOT_MODIFIED;
      answer.content_type = nullptr;
      return answer;
    }
    if (request.held) {
      const RepeatHead head = HeadOfRepeat(repeat);
      if (head.outcome != ServiceOutcome::Served) {
        Answer failed = OutcomeAnswer(head.outcome, head.cause);
        failed.status = head.status;
        return failed;
      }
      answer.status = head.status;
      answer.content_type = head.body ? "application/zstd" : nullptr;
      answer.page = head.body;
      // Built for this reader's copy: no cache may hand it to another.
      answer.headers = {{MHD_HTTP_HEADER_CACHE_CONTROL, "no-store"}};
      server.stats_.CountReply(url, reply, request.head || !head.body ? 0 : head.body->size());
      return answer;
    }
    server.stats_.CountReply(url, reply, request.head ? 0 : reply.gzip.size());
    PrepareLater(server, request, url, result.reply);
    answer.reply = result.reply;
    if (request.lean_head) {
      answer.ready = server.ready_.For(result.reply);
    }
    answer.headers.emplace_back(kRepeatHeader, "1");
    // A cache in front must not answer a request naming a copy with this body.
    answer.headers.emplace_back(MHD_HTTP_HEADER_VARY, kRepeatHeader);
    answer.content_type = "application/gzip";
    return answer;
  }

  static Answer PageAnswer(HttpServer& server, MHD_Connection* connection,
                           HttpServer::Request& request) {
    const char* page = MHD_lookup_connection_value(connection, MHD_GET_ARGUMENT_KIND, "page");
    const std::string_view name = page ? page : "";
    Answer answer;
    answer.content_type = "text/html; charset=utf-8";
    if (name == "manager") {
      answer.page = server.manager_page_.Page(server.stats_);
    } else if (name == "opml") {
      std::vector<FeedRecord> chosen;
      if (request.form) {
        chosen = request.form->Chosen();
      } else {
        const std::vector<std::string> wanted = ArgumentValues(connection, "feed");
        for (const FeedRecord& feed : *server.manager_page_.Feeds(server.stats_)) {
          if (std::find(wanted.begin(), wanted.end(), feed.url) != wanted.end()) {
            chosen.push_back(feed);
          }
        }
      }
      answer.content_type = "text/x-opml; charset=utf-8";
      answer.headers.emplace_back(MHD_HTTP_HEADER_CONTENT_DISPOSITION,
                                  "attachment; filename=\"lentix-feeds.opml\"");
      answer.body = OpmlDocument(chosen);
    } else {
      const char* host = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Host");
      const std::string server_url =
          "http://" +
          (host ? std::string(host)
                : server.options_.listen_address + ":" + std::to_string(server.Port())) +
          "/";
      answer.body = HomePage(server_url, server.stats_.GetTotals(), server.repeat_.Figures(),
                             server.stats_.Feeds());
    }
    return answer;
  }
};

HttpServer::HttpServer(ServerOptions options)
    : options_(std::move(options)),
      service_(options_.service),
      repeat_(options_.repeat_bytes),
      manager_page_(options_.repeat_bytes),
      pool_(options_.pool, options_.service.clock) {}

HttpServer::~HttpServer() { Stop(); }

void HttpServer::Start() {
  addrinfo hints{};
  hints.ai_flags = AI_NUMERICHOST | AI_PASSIVE;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(options_.port);
  if (getaddrinfo(options_.listen_address.c_str(), port.c_str(), &hints, &found) != 0) {
    throw std::runtime_error("cannot listen on " + options_.listen_address +
                             ": not a numeric address");
  }
  // A small pool of event loops; work that waits on publishers runs in workers (FeedAnswer).
  // ITC: Drain may quiesce the daemon. poll, not epoll: with epoll this library misses a peer's
  // close that arrives with the last bytes, and the connection waits for its timeout.
  // New connections get the header timeout; OnAccess gives them the idle one once a head is in.
  // Date goes only to the cache tier (Queue).
  unsigned flags = MHD_USE_POLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ITC |
                   MHD_USE_ERROR_LOG | MHD_USE_SUPPRESS_DATE_NO_CLOCK;
  if (found->ai_family == AF_INET6) {
    flags |= MHD_USE_IPv6;
  }
  daemon_ = MHD_start_daemon(
      flags, options_.port, nullptr, nullptr, &Handlers::OnAccess, this, MHD_OPTION_SOCK_ADDR,
      found->ai_addr, MHD_OPTION_URI_LOG_CALLBACK, &Handlers::OnUri, this,
      MHD_OPTION_NOTIFY_COMPLETED, &Handlers::OnCompleted, this, MHD_OPTION_NOTIFY_CONNECTION,
      &Handlers::OnConnection, this, MHD_OPTION_CONNECTION_LIMIT, options_.max_connections,
      MHD_OPTION_PER_IP_CONNECTION_LIMIT, options_.max_per_address, MHD_OPTION_CONNECTION_TIMEOUT,
      options_.header_timeout, MHD_OPTION_THREAD_POOL_SIZE,
      std::max(kMinEventLoops, std::thread::hardware_concurrency()),
      MHD_OPTION_CONNECTION_MEMORY_LIMIT, kRequestMemory, MHD_OPTION_END);
  if (daemon_ == nullptr) {
    const int error = errno;
    freeaddrinfo(found);
    throw std::runtime_error("cannot listen on " + options_.listen_address + ":" + port + ": " +
                             std::strerror(error));
  }
  std::memcpy(&own_.address, found->ai_addr, found->ai_addrlen);
  own_.port = Port();
  freeaddrinfo(found);
}

void HttpServer::StopAccepting() {
  if (daemon_ == nullptr || stopping_.exchange(true)) {
    return;
  }
  const MHD_socket listener = MHD_quiesce_daemon(daemon_);
  if (listener == MHD_INVALID_SOCKET) {
    return;
  }
  // A thread still in poll() keeps the socket alive after close(); shutdown() stops it
  // listening at once.
  shutdown(listener, SHUT_RDWR);
  close(listener);
}

int HttpServer::Drain(std::chrono::milliseconds limit) {
  if (daemon_ == nullptr) {
    return 0;
  }
  StopAccepting();
  std::unique_lock lock(workers_mutex_);
  const auto answered = [this] { return requests_ == 0; };
  if (finished_.wait_for(lock, limit, answered)) {
    log_.Flush();
    return 0;
  }
  service_.CancelFetches();
  // Cancelled fetches end within about a second; conversions under way run to their own limit.
  // Either way their readers then get the answer.
  constexpr auto kCancelLimit = std::chrono::seconds(3);
  finished_.wait_for(
      lock, WorkerPool::WallLimit(options_.service.conversion_timeout) + kCancelLimit, answered);
  // A caller that gives up on the rest ends the process without the log's own last write.
  log_.Flush();
  return requests_;
}

void HttpServer::Stop() {
  if (daemon_ == nullptr) {
    return;
  }
  {
    std::lock_guard lock(workers_mutex_);
    stopping_ = true;
  }
  // Suspended connections must be resumed by their jobs before the daemon goes: queued ones
  // are answered at once, running ones when they end.
  pool_.Stop();
  {
    std::unique_lock lock(workers_mutex_);
    finished_.wait(lock, [this] { return workers_ == 0; });
  }
  MHD_stop_daemon(daemon_);
  daemon_ = nullptr;
}

unsigned short HttpServer::Port() const {
  const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
  return info ? info->port : 0;
}

}  // namespace lentix::server
