#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lentix {

// A reply that breaks HTTP/1.1 framing; the message says what was wrong.
class HttpProtocolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads one HTTP/1.1 response as it streams in: the status line and the header fields, then the
// body framed by Content-Length, by the chunked transfer coding, or by the closing of the
// connection. Interim (1xx) replies are skipped. Malformed framing throws HttpProtocolError.
class HttpResponseParser {
 public:
  static constexpr std::size_t kDefaultMaxHeadBytes = std::size_t{64} * 1024;

  explicit HttpResponseParser(std::size_t maxHeadBytes = kDefaultMaxHeadBytes);

  // Consumes received bytes and returns the body bytes they carried, chunk framing removed.
  // Bytes after the end of the reply are ignored.
  std::string Feed(std::string_view bytes);
  // The peer closed the connection: this ends a body that runs until close; a reply cut short
  // throws HttpProtocolError.
  void FinishOnClose();

  bool HeadComplete() const { return state_ > State::Head; }
  bool Complete() const { return state_ == State::Done; }

  int StatusCode() const { return statusCode_; }
  // The value of the first header field of that name (names compare without regard to case).
  std::optional<std::string> Header(std::string_view name) const;
  const std::vector<std::pair<std::string, std::string>>& Headers() const { return headers_; }
  // The body length the head announced; empty for chunked replies and replies ended by close.
  std::optional<std::uint64_t> ContentLength() const { return contentLength_; }
  std::uint64_t BodyBytesReceived() const { return bodyReceived_; }

 private:
  enum class State {
    Head,
    FixedBody,
    ChunkSize,
    ChunkData,
    ChunkDataEnd,
    Trailers,
    UntilClose,
    Done
  };

  void TakeHeadLine(std::string_view line);
  void EndHead();
  void TakeChunkSizeLine(std::string_view line);
  // Collects a line from the input into line (without its CR LF or LF); returns the line's size
  // on the wire, or 0 while it has not ended.
  std::size_t TakeLine(std::string_view& input, std::size_t limit, std::string& line);

  std::size_t maxHeadBytes_;
  State state_ = State::Head;
  std::string pending_;
  std::size_t headBytes_ = 0;
  bool statusSeen_ = false;
  int statusCode_ = 0;
  std::vector<std::pair<std::string, std::string>> headers_;
  std::optional<std::uint64_t> contentLength_;
  std::uint64_t remaining_ = 0;
  std::uint64_t bodyReceived_ = 0;
};

}  // namespace lentix
