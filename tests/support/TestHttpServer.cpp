/*
 * Runs a scripted HTTP or HTTPS server on the loopback interface for tests. The constructor binds
 * a listening socket on a port the system picks and starts an accept thread. Each accepted
 * connection then gets its own thread, which reads the request head, records it in the shared
 * state and plays back the scripted reply for its arrival index. A pipe carries the stop signal:
 * every poll also watches its read end, so closing the write end in the destructor wakes every
 * thread before they are joined. Recorded requests and client closes are guarded by one mutex and
 * announced on a condition variable that the Wait methods block on.
 */
#include "support/TestHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace lentix::test {

namespace {

// Cap on the bytes read before replying (1 MiB); past it the server answers even without the blank
// line.
constexpr std::size_t kMaxRequestBytes = 1 << 20;

[[noreturn]] void ThrowSystemError(const std::string& what) {
  // errno is read here, so this must be called straight after the failing call, before anything
  // else can change it.
  throw std::runtime_error("test HTTP server: " + what + ": " + std::strerror(errno));
}

[[noreturn]] void ThrowTlsError(const std::string& what) {
  char text[256];
  // Takes the oldest error off OpenSSL's queue; ERR_error_string_n cuts the message to fit the 256
  // bytes.
  ERR_error_string_n(ERR_get_error(), text, sizeof text);
  throw std::runtime_error("test HTTP server: " + what + ": " + text);
}

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

int BoundPort(int socket) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  if (getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    ThrowSystemError("getsockname");
  }
  return ntohs(address.sin_port);
}

int BindLoopback() {
  // SOCK_CLOEXEC keeps the socket out of programs started by exec.
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) {
    ThrowSystemError("socket");
  }
  // Port 0 lets the kernel pick a free port; BoundPort reads the chosen one back.
  const sockaddr_in address = Loopback(0);
  if (bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(s);
    ThrowSystemError("bind");
  }
  return s;
}

// Serialises an OpenSSL object to PEM through a memory BIO; write is a PEM_write_bio function,
// adapted to void* by the lambdas in MakeSelfSignedIdentity.
std::string ToPem(int (*write)(BIO*, void*), void* object) {
  BIO* bio = BIO_new(BIO_s_mem());
  write(bio, object);
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  // Copied out before BIO_free, which releases the buffer that data points into.
  std::string pem(data, static_cast<std::size_t>(size));
  BIO_free(bio);
  return pem;
}

SSL_CTX* MakeServerContext(const TlsIdentity& identity) {
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  BIO* certificateBio = BIO_new_mem_buf(identity.certificatePem.data(),
                                        static_cast<int>(identity.certificatePem.size()));
  BIO* keyBio = BIO_new_mem_buf(identity.privateKeyPem.data(),
                                static_cast<int>(identity.privateKeyPem.size()));
  X509* certificate = PEM_read_bio_X509(certificateBio, nullptr, nullptr, nullptr);
  EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
  // The context takes its own references to the certificate and key, so the locals are freed below
  // whether or not loading worked.
  const bool ok = context && certificate && key &&
                  SSL_CTX_use_certificate(context, certificate) == 1 &&
                  SSL_CTX_use_PrivateKey(context, key) == 1;
  X509_free(certificate);
  EVP_PKEY_free(key);
  BIO_free(certificateBio);
  BIO_free(keyBio);
  if (!ok) {
    SSL_CTX_free(context);
    ThrowTlsError("loading the TLS identity");
  }
  return context;
}

// One accepted connection, plain or TLS. Every wait also watches the server's stop pipe.
class Channel {
 public:
  // The channel owns socket: the destructor closes it unless Reset already has.
  Channel(int socket, int stopPipe, SSL_CTX* tls) : socket_(socket), stopPipe_(stopPipe) {
    // Bounds the reads that cannot watch the stop pipe (inside a TLS handshake or record), so a
    // client that goes quiet there cannot hold the server's destructor forever.
    const timeval limit{10, 0};
    setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    if (tls) {
      ssl_ = SSL_new(tls);
      SSL_set_fd(ssl_, socket_);
    }
  }
  ~Channel() {
    SSL_free(ssl_);
    if (socket_ >= 0) {
      close(socket_);
    }
  }
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // Plain connections need no handshake; for TLS, SSL_accept blocks on the socket, bounded by the
  // receive timeout set above.
  bool Handshake() { return !ssl_ || SSL_accept(ssl_) == 1; }

  // Waits up to timeoutMs (-1: no limit) for input; false when the server stops or time is up.
  bool WaitReadable(int timeoutMs) {
    // Bytes already decrypted and buffered inside the SSL object do not show on the socket, so
    // polling alone could wait forever for data that is already here.
    if (ssl_ && SSL_pending(ssl_) > 0) {
      return true;
    }
    pollfd fds[2] = {{socket_, POLLIN, 0}, {stopPipe_, POLLIN, 0}};
    // Stop wins over data: once the write end is closed, the pipe stays readable at end of file,
    // so this and every later wait return false.
    return poll(fds, 2, timeoutMs) > 0 && fds[1].revents == 0 && fds[0].revents != 0;
  }
  bool Sleep(std::chrono::milliseconds delay) {
    pollfd stop{stopPipe_, POLLIN, 0};
    // True only when the whole delay passed with no stop; a zero delay just checks the pipe once.
    return poll(&stop, 1, static_cast<int>(delay.count())) == 0;
  }
  // Bytes read; 0 at the end of the input, the server stopping, or an error.
  std::size_t Read(char* buffer, std::size_t size) {
    if (!WaitReadable(-1)) {
      return 0;
    }
    const long n =
        ssl_ ? SSL_read(ssl_, buffer, static_cast<int>(size)) : recv(socket_, buffer, size, 0);
    // Errors and end of input both come back as 0, so callers treat them alike and stop.
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  }
  void Write(std::string_view bytes) {
    while (!bytes.empty()) {
      const long n = ssl_ ? SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size()))
                          : send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) {
        return;  // the client went away; the test sees what it got
      }
      // A partial write is resumed from where the last call stopped.
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  // Orderly close: our FIN, then wait for the client's, so no unread byte turns it into a reset.
  void Close() {
    if (ssl_) {
      // Sends the TLS close_notify alert ahead of the TCP FIN.
      SSL_shutdown(ssl_);
    }
    shutdown(socket_, SHUT_WR);
    char buffer[4096];
    // Drains and discards input until the client closes or the server stops.
    while (Read(buffer, sizeof buffer) > 0) {
    }
  }
  void Reset() {
    // Linger on with a zero time makes close drop unsent data and send RST instead of FIN.
    const linger abortive{1, 0};
    setsockopt(socket_, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    close(socket_);
    // Marks the socket as closed so the destructor does not close the number a second time.
    socket_ = -1;
  }
  // Sends nothing more; true when the client closed the connection (rather than the server
  // stopping).
  bool Stall() {
    char buffer[4096];
    while (WaitReadable(-1)) {
      // Bytes the client still sends are read and discarded; only a zero read ends the stall as a
      // client close.
      if (Read(buffer, sizeof buffer) == 0) {
        return true;
      }
    }
    return false;
  }

 private:
  int socket_;
  int stopPipe_;
  SSL* ssl_ = nullptr;
};

}  // namespace

// State shared by the accept thread, the connection threads and the test thread, reached through
// shared_.
struct TestHttpServer::Shared {
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  std::vector<std::string> requests;
  std::size_t clientCloses = 0;
  // Added to only by the accept thread; the destructor joins these once that thread has ended.
  std::vector<std::thread> connections;
  int stopRead = -1;
  int stopWrite = -1;
  // Null for plain HTTP; Address picks the scheme and Serve wraps connections in TLS by testing
  // it.
  SSL_CTX* tls = nullptr;
};

ScriptedReply ScriptedReply::Whole(std::string bytes, ReplyEnd end) {
  // One piece, sent with no delay.
  return {{{std::move(bytes), {}}}, end};
}

ScriptedReply ScriptedReply::Pieces(std::string_view bytes, std::size_t pieceSize,
                                    std::chrono::milliseconds delay, ReplyEnd end) {
  ScriptedReply reply{{}, end};
  // The last piece takes the remainder: 10 bytes with pieceSize 4 give pieces of 4, 4 and 2. Empty
  // bytes give no pieces, so only the ending is played.
  for (std::size_t at = 0; at < bytes.size(); at += pieceSize) {
    reply.pieces.push_back({std::string(bytes.substr(at, pieceSize)), delay});
  }
  return reply;
}

std::string ReplyWithLength(std::string_view body, std::string_view status) {
  // Content-Length counts the body's bytes: body "hello" gives "HTTP/1.1 200 OK", "Content-Length:
  // 5", a blank line, then "hello".
  return "HTTP/1.1 " + std::string(status) + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + std::string(body);
}

std::string ChunkedReply(const std::vector<std::string>& chunks) {
  std::string reply = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  char size[32];
  for (const std::string& chunk : chunks) {
    // Each chunk's size goes out in lowercase hex, e.g. "1a" for 26 bytes; the zero-size chunk
    // appended below ends the body.
    std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
    reply += size + chunk + "\r\n";
  }
  return reply + "0\r\n\r\n";
}

std::string ReplyUntilClose(std::string_view body) {
  // No length is given; the client learns the body has ended when the connection closes.
  return "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(body);
}

TlsIdentity MakeSelfSignedIdentity() {
  // An elliptic-curve key on the P-256 curve.
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* certificate = X509_new();
  // The value 2 means X.509 version 3, which the extensions added below require.
  X509_set_version(certificate, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
  // Valid from an hour ago to a day ahead, so a small clock difference does not make it not yet
  // valid.
  X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
  X509_set_pubkey(certificate, key);
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // Issuer equals subject: the certificate signs itself.
  X509_set_issuer_name(certificate, name);
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  // Clients match the host they dialled against the subject alternative name; CA:TRUE lets a test
  // install this certificate as its trusted root.
  for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                                   std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
  }
  if (!key || X509_sign(certificate, key, EVP_sha256()) == 0) {
    ThrowTlsError("making a certificate");
  }
  TlsIdentity identity{
      ToPem([](BIO* bio, void* x) { return PEM_write_bio_X509(bio, static_cast<X509*>(x)); },
            certificate),
      ToPem(
          [](BIO* bio, void* k) {
            return PEM_write_bio_PrivateKey(bio, static_cast<EVP_PKEY*>(k), nullptr, nullptr, 0,
                                            nullptr, nullptr);
          },
          key)};
  // The PEM strings are separate copies, so the objects can be freed here.
  X509_free(certificate);
  EVP_PKEY_free(key);
  return identity;
}

TestHttpServer::TestHttpServer(ScriptedReply reply, std::optional<TlsIdentity> tls)
    : TestHttpServer(std::vector<ScriptedReply>{std::move(reply)}, std::move(tls)) {}

TestHttpServer::TestHttpServer(std::vector<ScriptedReply> replies, std::optional<TlsIdentity> tls)
    : replies_(std::move(replies)), shared_(std::make_shared<Shared>()) {
  // Serve falls back to the reply at size() - 1, which needs at least one reply.
  if (replies_.empty()) {
    throw std::invalid_argument("test HTTP server: no reply scripted");
  }
  // A client that goes away mid-reply must not end the test process.
  std::signal(SIGPIPE, SIG_IGN);
  if (tls) {
    shared_->tls = MakeServerContext(*tls);
  }
  int stop[2];
  // O_CLOEXEC keeps both ends out of programs started by exec.
  if (pipe2(stop, O_CLOEXEC) != 0) {
    ThrowSystemError("pipe");
  }
  shared_->stopRead = stop[0];
  shared_->stopWrite = stop[1];
  listener_ = BindLoopback();
  if (listen(listener_, 16) != 0) {
    ThrowSystemError("listen");
  }
  port_ = BoundPort(listener_);
  // Started last, once listener_ and the stop pipe exist, because AcceptLoop reads both.
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

TestHttpServer::~TestHttpServer() {
  // Closing the write end wakes every wait on the stop pipe.
  close(shared_->stopWrite);
  // The accept thread is joined first, so no connection thread is added while the list below is
  // walked.
  acceptThread_.join();
  for (std::thread& connection : shared_->connections) {
    connection.join();
  }
  // Closed only after every thread that polls it has ended.
  close(shared_->stopRead);
  close(listener_);
  SSL_CTX_free(shared_->tls);
}

std::string TestHttpServer::Address() const {
  // The IP literal matches the certificate's IP entry, so TLS clients can verify the name.
  return std::string(shared_->tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) +
         "/";
}

void TestHttpServer::AcceptLoop() {
  // index counts accepted connections from 0 and selects each one's scripted reply.
  for (std::size_t index = 0;; ++index) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {shared_->stopRead, POLLIN, 0}};
    // Ends on a poll failure or on stop; connections still waiting unaccepted are closed along
    // with the listener.
    if (poll(fds, 2, -1) < 0 || fds[1].revents != 0) {
      return;
    }
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      return;
    }
    const std::lock_guard lock(shared_->mutex);
    // Each connection runs on its own thread, so a slow or stalled reply never delays later
    // connections.
    shared_->connections.emplace_back([this, connection, index] { Serve(connection, index); });
  }
}

void TestHttpServer::Serve(int socket, std::size_t index) {
  // From here the channel owns the socket and closes it on every return.
  Channel channel(socket, shared_->stopRead, shared_->tls);
  if (!channel.Handshake()) {
    // A failed TLS handshake ends the connection without recording a request.
    return;
  }
  std::string request;
  char buffer[4096];
  // Reads until the blank line that ends the head; body bytes that came in the same read are
  // recorded too.
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxRequestBytes) {
    const std::size_t n = channel.Read(buffer, sizeof buffer);
    if (n == 0) {
      break;
    }
    request.append(buffer, n);
  }
  // A connection that sent nothing is not recorded, but it still gets its reply.
  if (!request.empty()) {
    {
      const std::lock_guard lock(shared_->mutex);
      shared_->requests.push_back(request);
    }
    // Notified after the lock is released, so woken waiters can take it at once.
    shared_->changed.notify_all();
  }

  // With replies A and B, connection 0 gets A and connections 1, 2 and later all get B.
  const ScriptedReply& reply = replies_[std::min(index, replies_.size() - 1)];
  for (const ReplyPiece& piece : reply.pieces) {
    if (!channel.Sleep(piece.delayBefore)) {
      // A stop during a delay abandons the rest of the reply; the channel's destructor closes the
      // socket.
      return;
    }
    channel.Write(piece.bytes);
  }
  switch (reply.end) {
    case ReplyEnd::Close:
      channel.Close();
      break;
    case ReplyEnd::Reset:
      channel.Reset();
      break;
    case ReplyEnd::Stall:
      // Only a client close is counted; a stall ended by the server stopping is not.
      if (channel.Stall()) {
        {
          const std::lock_guard lock(shared_->mutex);
          ++shared_->clientCloses;
        }
        shared_->changed.notify_all();
      }
      break;
  }
}

std::vector<std::string> TestHttpServer::Requests() const {
  const std::lock_guard lock(shared_->mutex);
  // Returns a copy, so callers read it without holding the lock.
  return shared_->requests;
}

bool TestHttpServer::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(shared_->mutex);
  // The predicate is checked before waiting and again on every wake, so requests that arrived
  // earlier count at once.
  return shared_->changed.wait_for(lock, timeout,
                                   [&] { return shared_->requests.size() >= count; });
}

bool TestHttpServer::WaitForClientCloses(std::size_t count,
                                         std::chrono::milliseconds timeout) const {
  std::unique_lock lock(shared_->mutex);
  return shared_->changed.wait_for(lock, timeout, [&] { return shared_->clientCloses >= count; });
}

int RefusedPort() {
  // Bound but never listening: after close nothing answers on this port.
  const int s = BindLoopback();
  const int port = BoundPort(s);
  close(s);
  return port;
}

}  // namespace lentix::test
