/*
 * Parses a streamed HTTP/1.1 reply with a state machine on state_. Head lines, trailer lines and
 * chunk-size lines are gathered by TakeLine in pending_ across Feed calls, so a line may be split
 * over any number of packets, while body bytes are copied out as they arrive. TakeHeadLine reads
 * the status line and fields, EndHead picks the framing from the collected fields, and
 * TakeChunkSizeLine starts each chunk. Head and trailers share one byte budget, maxHeadBytes_. Any
 * breach of framing throws HttpProtocolError.
 */
#include "net/HttpResponseParser.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace lentix {

namespace {

// A chunk-size line with its extensions; real ones are a few dozen bytes.
constexpr std::size_t kMaxChunkSizeLine = 4096;
// Sixteen hex digits fill 64 bits, so reading the size into remaining_ cannot overflow.
constexpr std::size_t kMaxChunkSizeDigits = 16;

bool IsTokenChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool IsWhite(char c) { return c == ' ' || c == '\t'; }

// Control bytes other than the horizontal tab have no place in a head line.
bool HasControlByte(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    // DEL (0x7F) is refused as well.
    return (byte < 0x20 && c != '\t') || byte == 0x7F;
  });
}

std::string_view TrimWhite(std::string_view text) {
  while (!text.empty() && IsWhite(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsWhite(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

// ASCII only and independent of the locale, unlike std::tolower.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

std::uint64_t ParseContentLength(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars alone stops at the first non-digit and would take "12a" as 12; AllDigits refuses
  // that, a sign, blanks and lists such as "5, 5", and the errc check catches values beyond 64
  // bits.
  if (!AllDigits(text) || error != std::errc() ||
      value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    throw HttpProtocolError("bad Content-Length " + Quoted(text));
  }
  return value;
}

}  // namespace

HttpResponseParser::HttpResponseParser(std::size_t maxHeadBytes) : maxHeadBytes_(maxHeadBytes) {}

std::size_t HttpResponseParser::TakeLine(std::string_view& input, std::size_t limit,
                                         std::string& line) {
  const std::size_t newline = input.find('\n');
  const std::size_t taken = newline == std::string_view::npos ? input.size() : newline + 1;
  // Counts the bytes about to be added, so a line that never ends throws once it passes the limit
  // instead of growing pending_; with limit 10, 8 pending bytes and input "ab\r\n", 8 + 4 > 10
  // throws.
  if (pending_.size() + taken > limit) {
    throw HttpProtocolError(state_ == State::ChunkSize
                                ? "chunk size line longer than " + std::to_string(limit) + " bytes"
                                : "reply head longer than " + std::to_string(maxHeadBytes_) +
                                      " bytes");
  }
  pending_.append(input.substr(0, taken));
  input.remove_prefix(taken);
  if (newline == std::string_view::npos) {
    return 0;
  }
  const std::size_t rawSize = pending_.size();
  line = std::move(pending_);
  pending_.clear();
  // Drops the LF, then one CR if present, so bare LF endings are accepted too.
  line.pop_back();
  if (!line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  // The wire size includes the LF and is at least 1, so 0 can only mean the line has not ended,
  // even for an empty line.
  return rawSize;
}

std::string HttpResponseParser::Feed(std::string_view bytes) {
  std::string body;
  std::string line;
  // The loop stops once the reply is Done; the rest of the input is dropped.
  while (!bytes.empty() && state_ != State::Done) {
    switch (state_) {
      case State::Head:
      case State::Trailers: {
        // The limit is what remains of the shared budget; TakeLine throws before headBytes_ could
        // pass maxHeadBytes_, so the subtraction cannot wrap.
        const std::size_t rawSize = TakeLine(bytes, maxHeadBytes_ - headBytes_, line);
        headBytes_ += rawSize;
        // In Trailers the fields are skipped unchecked; only the empty line matters, and it ends
        // the reply.
        if (rawSize != 0 && state_ == State::Head) {
          TakeHeadLine(line);
        } else if (rawSize != 0 && line.empty()) {
          state_ = State::Done;
        }
        break;
      }
      case State::ChunkSize:
        if (TakeLine(bytes, kMaxChunkSizeLine, line) != 0) {
          TakeChunkSizeLine(line);
        }
        break;
      case State::FixedBody:
      case State::ChunkData: {
        // Takes what is buffered up to what the body still needs: remaining_ 100 and 40 bytes in
        // hand append 40 and leave 60.
        const auto size =
            static_cast<std::size_t>(std::min<std::uint64_t>(remaining_, bytes.size()));
        body.append(bytes.substr(0, size));
        bytes.remove_prefix(size);
        remaining_ -= size;
        if (remaining_ == 0) {
          state_ = state_ == State::FixedBody ? State::Done : State::ChunkDataEnd;
        }
        break;
      }
      // pending_ holding "\r" records a CR that ended an earlier Feed call; a second CR throws
      // because pending_ is then not empty.
      case State::ChunkDataEnd:
        // CR LF (or a bare LF) must follow the data at once.
        if (bytes.front() == '\r' && pending_.empty()) {
          pending_ = "\r";
        } else if (bytes.front() == '\n') {
          pending_.clear();
          state_ = State::ChunkSize;
        } else {
          throw HttpProtocolError("chunk data longer than its chunk size");
        }
        bytes.remove_prefix(1);
        break;
      case State::UntilClose:
        body.append(bytes);
        bytes = {};
        break;
      case State::Done:
        break;
    }
  }
  // Kept across calls for the message of FinishOnClose.
  bodyReceived_ += body.size();
  return body;
}

void HttpResponseParser::TakeHeadLine(std::string_view line) {
  if (HasControlByte(line)) {
    throw HttpProtocolError("control character in the reply head");
  }
  if (!statusSeen_) {
    // "HTTP/1.x 200 reason", the reason being optional.
    const bool valid = line.size() >= 12 && line.starts_with("HTTP/1.") && IsDigit(line[7]) &&
                       line[8] == ' ' && AllDigits(line.substr(9, 3)) &&
                       (line.size() == 12 || line[12] == ' ');
    if (!valid) {
      throw HttpProtocolError("bad status line " + Quoted(line.substr(0, 80)));
    }
    // Three digits checked above, so stoi cannot throw.
    statusCode_ = std::stoi(std::string(line.substr(9, 3)));
    statusSeen_ = true;
    return;
  }
  if (line.empty()) {
    EndHead();
    return;
  }
  if (IsWhite(line.front())) {
    // An obsolete folded continuation line joins the previous value with a blank.
    if (headers_.empty()) {
      throw HttpProtocolError("continuation line before the first header field");
    }
    std::string& value = headers_.back().second;
    const std::string_view more = TrimWhite(line);
    // A field "X: a" followed by the line "  b" gives the value "a b"; no blank is added when
    // either side is empty.
    value += value.empty() || more.empty() ? "" : " ";
    value += more;
    return;
  }
  const std::size_t colon = line.find(':');
  const std::string_view name = line.substr(0, colon);
  if (colon == std::string_view::npos || name.empty() ||
      !std::all_of(name.begin(), name.end(), IsTokenChar)) {
    throw HttpProtocolError("bad header field " + Quoted(line.substr(0, 80)));
  }
  // Fields of the same name are all kept in order; Header answers with the first.
  headers_.emplace_back(name, TrimWhite(line.substr(colon + 1)));
}

void HttpResponseParser::EndHead() {
  // After an interim reply state_ stays Head, statusSeen_ makes the next line a status line again,
  // and headBytes_ restarts so each head gets the full budget.
  if (statusCode_ >= 100 && statusCode_ < 200) {
    if (statusCode_ == 101) {
      throw HttpProtocolError("the server switched protocols unasked");
    }
    // An interim reply: the real one follows.
    statusSeen_ = false;
    headers_.clear();
    headBytes_ = 0;
    return;
  }
  // 204 and 304 replies end at their head whatever their fields announce.
  if (statusCode_ == 204 || statusCode_ == 304) {
    state_ = State::Done;
    return;
  }
  std::vector<std::string_view> lengths;
  std::string codings;
  for (const auto& [name, value] : headers_) {
    if (EqualsNoCase(name, "Content-Length")) {
      lengths.push_back(value);
    } else if (EqualsNoCase(name, "Transfer-Encoding")) {
      // Several Transfer-Encoding fields are joined into one list, so "gzip" plus "chunked"
      // becomes "gzip, chunked" and is refused; only exactly "chunked" passes.
      codings += codings.empty() ? "" : ", ";
      codings += value;
    }
  }
  if (!lengths.empty() && !codings.empty()) {
    throw HttpProtocolError("reply with both Content-Length and Transfer-Encoding");
  }
  if (!codings.empty()) {
    if (!EqualsNoCase(codings, "chunked")) {
      throw HttpProtocolError("unsupported transfer coding " + Quoted(codings));
    }
    state_ = State::ChunkSize;
  } else if (lengths.size() > 1) {
    // Two Content-Length fields are refused even when their values agree.
    throw HttpProtocolError("duplicated Content-Length");
  } else if (lengths.size() == 1) {
    contentLength_ = ParseContentLength(lengths.front());
    remaining_ = *contentLength_;
    // A zero length is Done at once, so Complete is true without waiting for bytes that will never
    // come.
    state_ = remaining_ == 0 ? State::Done : State::FixedBody;
  } else {
    // Without any framing field the body runs until the server closes.
    state_ = State::UntilClose;
  }
}

void HttpResponseParser::TakeChunkSizeLine(std::string_view line) {
  // Counts the leading hex digits; min turns npos into the whole line.
  const std::size_t digits =
      std::min(line.find_first_not_of("0123456789abcdefABCDEF"), line.size());
  std::string_view rest = line.substr(digits);
  while (!rest.empty() && IsWhite(rest.front())) {
    rest.remove_prefix(1);
  }
  // After the digits only blanks and then an extension starting with ';' may follow, and the
  // extension is ignored: "1a ;x=y" is a chunk of 26 bytes.
  if (digits == 0 || (!rest.empty() && rest.front() != ';')) {
    throw HttpProtocolError("bad chunk size " + Quoted(line.substr(0, 80)));
  }
  if (digits > kMaxChunkSizeDigits) {
    throw HttpProtocolError("chunk size of more than " + std::to_string(kMaxChunkSizeDigits) +
                            " hex digits");
  }
  // The result needs no check: the first digits bytes are all hex digits and there are at most
  // sixteen of them.
  std::from_chars(line.data(), line.data() + digits, remaining_, 16);
  // A zero-size chunk ends the data; trailer lines follow up to an empty line.
  state_ = remaining_ == 0 ? State::Trailers : State::ChunkData;
}

void HttpResponseParser::FinishOnClose() {
  switch (state_) {
    case State::Done:
      return;
    case State::UntilClose:
      state_ = State::Done;
      return;
    case State::Head:
      // No byte counted and none pending means the server sent nothing of this head.
      throw HttpProtocolError(headBytes_ == 0 && pending_.empty()
                                  ? "the server closed the connection without a reply"
                                  : "the server closed the connection inside the reply head");
    case State::FixedBody:
      throw HttpProtocolError("the server closed the connection after " +
                              std::to_string(bodyReceived_) + " of " +
                              std::to_string(*contentLength_) + " body bytes");
    // ChunkSize, ChunkData, ChunkDataEnd and Trailers: a chunked body cut off before its end.
    default:
      throw HttpProtocolError("the server closed the connection before the last chunk");
  }
}

// Linear search; the first field of that name wins.
std::optional<std::string> HttpResponseParser::Header(std::string_view name) const {
  for (const auto& [fieldName, value] : headers_) {
    if (EqualsNoCase(fieldName, name)) {
      return value;
    }
  }
  return std::nullopt;
}

}  // namespace lentix
