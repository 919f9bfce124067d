#include "net/RequestUrl.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "common/TrailingSlash.h"

namespace lentix {

namespace {

constexpr std::string_view kTlsScheme = "https://";
// A URL not starting with kTlsScheme loses its first seven bytes, whatever they are.
constexpr std::size_t kPlainSchemeLength = 7;  // "http://", taken as such unchecked

// Bytes that would end or split a request line or a header line.
bool BreaksLine(unsigned char byte) { return byte < 0x21 || byte == 0x7F; }

// Blanks and control bytes become %XX, as in "/a b" giving "/a%20b"; bytes from 0x21 up are kept
// as they are.
std::string PercentEncodeBelow0x21(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(path.size());
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x21) {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0F];
    } else {
      encoded += c;
    }
  }
  return encoded;
}

int ParsePort(std::string_view text) {
  int port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  // The end check refuses "80x", from_chars refuses a sign or overflow, and the range is 1 to
  // 65535.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || port < 1 ||
      port > 65535) {
    throw std::invalid_argument("bad port in the server address: \"" + std::string(text) + "\"");
  }
  return port;
}

}  // namespace

std::string BuildRequestUrl(std::string_view serverUrl, std::string_view feedUrl) {
  return EnsureTrailingSlash(serverUrl) + "core.php?" + std::string(feedUrl);
}

RequestTarget SplitRequestUrl(std::string_view requestUrl) {
  const bool tls = requestUrl.starts_with(kTlsScheme);
  const std::size_t hostStart = tls ? kTlsScheme.size() : kPlainSchemeLength;
  // min keeps substr from throwing on a URL shorter than its scheme; "http" gives an empty host.
  const std::string_view rest = requestUrl.substr(std::min(hostStart, requestUrl.size()));
  const std::size_t slash = rest.find('/');
  std::string_view host = rest.substr(0, slash);
  const std::string_view path = slash == std::string_view::npos ? "" : rest.substr(slash);

  int port = tls ? 443 : 80;
  // Only the first colon splits: "h:8080/x" gives host "h", port 8080 and path "/x".
  if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
    port = ParsePort(host.substr(colon + 1));
    host = host.substr(0, colon);
  }
  return {std::string(host), PercentEncodeBelow0x21(path), port, tls};
}

std::string RequestBytes(const RequestTarget& target, std::string_view headerLine) {
  for (const char c : target.host) {
    if (BreaksLine(static_cast<unsigned char>(c))) {
      throw std::invalid_argument("the server's host name holds a blank or a control character");
    }
  }
  // A path made by SplitRequestUrl has these bytes encoded already; this check covers any other
  // RequestTarget.
  for (const char c : target.path) {
    if (static_cast<unsigned char>(c) < 0x21) {
      throw std::invalid_argument("the request path holds a blank or a control character");
    }
  }
  std::string bytes = "GET " + target.path + " HTTP/1.1\r\nHost: " + target.host;
  // The port is left out only when it is 80, so TLS on 443 sends "Host: h:443".
  if (target.port != 80) {
    bytes += ':' + std::to_string(target.port);
  }
  bytes += "\r\n";
  // A CR or LF would end the line early and start another header.
  if (!headerLine.empty()) {
    if (std::any_of(headerLine.begin(), headerLine.end(),
                    [](char c) { return c == '\r' || c == '\n'; })) {
      throw std::invalid_argument("a header line holds a line break");
    }
    bytes.append(headerLine).append("\r\n");
  }
  // The empty line ends the head; the GET carries no body.
  bytes += "\r\n";
  return bytes;
}

}  // namespace lentix
