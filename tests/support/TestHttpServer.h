#pragma once
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace lentix::test {

using namespace std::chrono_literals;

// How a scripted connection ends once all its pieces are sent.
enum class ReplyEnd {
  Close,  // orderly close (FIN)
  Reset,  // abortive close (RST)
  Stall,  // keep the connection open and send nothing more until the client closes it or the
          // server is destroyed
};

struct ReplyPiece {
  std::string bytes;
  std::chrono::milliseconds delayBefore{0};
};

// What the server sends on one connection after it has read the request head.
struct ScriptedReply {
  std::vector<ReplyPiece> pieces;
  ReplyEnd end = ReplyEnd::Close;

  // The bytes in one piece.
  static ScriptedReply Whole(std::string bytes, ReplyEnd end = ReplyEnd::Close);
  // The bytes cut into pieces of pieceSize bytes, each sent after the delay.
  static ScriptedReply Pieces(std::string_view bytes, std::size_t pieceSize,
                              std::chrono::milliseconds delay, ReplyEnd end = ReplyEnd::Close);
};

// Reply bytes: a body framed by Content-Length, by chunks, or by the closing of the connection.
std::string ReplyWithLength(std::string_view body, std::string_view status = "200 OK");
std::string ChunkedReply(const std::vector<std::string>& chunks);
std::string ReplyUntilClose(std::string_view body);

// A certificate and key made at run time, in PEM; the certificate names 127.0.0.1 and localhost.
struct TlsIdentity {
  std::string certificatePem;
  std::string privateKeyPem;
};
TlsIdentity MakeSelfSignedIdentity();

// An HTTP server on 127.0.0.1 (port chosen by the system) for tests. It runs in threads of its
// own, so it serves clients on any thread, including one driven by the Qt event loop. Connection n
// (from 0) reads the request head (up to the empty line), records its exact bytes and answers with
// replies[n], or the last reply when there are fewer. With a TLS identity it speaks TLS.
//
// In Qt tests, read Requests() after a client event: the client writes its request from the
// event loop, so blocking in WaitForRequests before the loop runs would wait in vain.
class TestHttpServer {
 public:
  explicit TestHttpServer(std::vector<ScriptedReply> replies,
                          std::optional<TlsIdentity> tls = std::nullopt);
  explicit TestHttpServer(ScriptedReply reply, std::optional<TlsIdentity> tls = std::nullopt);
  ~TestHttpServer();  // ends stalls and closes every connection
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:<port>/", or "https://..." with TLS.
  std::string Address() const;

  // The exact bytes of each request head received so far, in order of arrival.
  std::vector<std::string> Requests() const;
  // Blocks until count requests have arrived; false when the timeout passed first.
  bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout = 10s) const;
  // Blocks until the client has closed count stalled connections; false on timeout.
  bool WaitForClientCloses(std::size_t count, std::chrono::milliseconds timeout = 10s) const;

 private:
  struct Shared;
  void AcceptLoop();
  void Serve(int socket, std::size_t index);

  std::vector<ScriptedReply> replies_;
  std::shared_ptr<Shared> shared_;
  int listener_ = -1;
  int port_ = 0;
  std::thread acceptThread_;
};

// A port on 127.0.0.1 where nothing listens, for refused connections.
int RefusedPort();

}  // namespace lentix::test
