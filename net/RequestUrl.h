#pragma once
#include <string>
#include <string_view>

namespace lentix {

// The address of a feed request: the server address with one trailing "/", "core.php?" and the
// feed's URL as the whole query.
std::string BuildRequestUrl(std::string_view serverUrl, std::string_view feedUrl);

// Where a request goes: the host, the path exactly as it goes on the wire, the port, and whether
// the connection is TLS ("https://" addresses).
struct RequestTarget {
  std::string host;
  std::string path;
  int port;
  bool tls;
};

// Splits a request URL: the host starts after "https://" (TLS, port 443) or after the first seven
// characters (port 80); it runs up to the first "/", which starts the path; a ":" in the host
// gives the port. Bytes below 0x21 in the path are percent-encoded (a blank as "%20"), so the
// request line cannot be split. Throws std::invalid_argument when the port is not a number from
// 1 to 65535.
RequestTarget SplitRequestUrl(std::string_view requestUrl);

// Exactly the bytes of the request on the wire: "GET <path> HTTP/1.1", the Host line (with
// ":<port>" when the port is not 80), headerLine with its CR LF when it is not empty, and an empty
// line. Throws std::invalid_argument when the host holds blanks or control bytes, the path holds
// bytes below 0x21 or headerLine a line break.
std::string RequestBytes(const RequestTarget& target, std::string_view headerLine = {});

}  // namespace lentix
