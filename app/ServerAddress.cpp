#include "app/ServerAddress.h"

#include <cctype>
#include <stdexcept>

#include "net/RequestUrl.h"

namespace lentix {

namespace {

constexpr std::string_view kPlainScheme = "http://";
constexpr std::string_view kTlsScheme = "https://";

// Why the reader's own request code cannot use the address; empty when it can.
std::string RequestProblem(const std::string& url) {
  if (!url.starts_with(kPlainScheme) && !url.starts_with(kTlsScheme)) {
    return "it must start with http:// or https://";
  }
  try {
    const RequestTarget target = SplitRequestUrl(url);
    if (target.host.empty()) {
      return "it names no host";
    }
    // The bytes are discarded: the call is made only so that its invalid_argument reaches the
    // catch below.
    RequestBytes(target);
  } catch (const std::invalid_argument& error) {
    return error.what();
  }
  return {};
}

}  // namespace

ServerAddress CheckServerAddress(std::string_view address) {
  ServerAddress checked{std::string(address), {}};
  const std::size_t schemeEnd = address.find("://");
  // Schemes are case-insensitive; the reader compares them in lower case.
  for (std::size_t i = 0; schemeEnd != std::string_view::npos && i < schemeEnd; ++i) {
    checked.url[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(checked.url[i])));
  }
  if (schemeEnd == std::string_view::npos) {
    checked.url = std::string(kPlainScheme) + checked.url;
    checked.note = "the server address \"" + std::string(address) +
                   "\" has no http:// or https://; using " + checked.url;
  }
  if (const std::string problem = RequestProblem(checked.url); !problem.empty()) {
    throw std::invalid_argument("the server address \"" + std::string(address) +
                                "\" cannot be used: " + problem +
                                " (for example http://127.0.0.1:8080/)");
  }
  return checked;
}

}  // namespace lentix
