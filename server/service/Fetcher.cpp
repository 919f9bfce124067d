/*
 * Fetches one feed with a libcurl easy transfer whose three callbacks share a Transfer record. The
 * write callback grows the body within max_body and the caller's budget share, the socket callback
 * checks every dialled address against the policy, and the progress callback stops the transfer on
 * cancel or abandonment. Once curl_easy_perform returns, Fetch reads the flags the callbacks left,
 * then curl's code, then the HTTP status, and reports a single FetchStatus.
 */
#include "server/service/Fetcher.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

#include "server/service/FeedUrl.h"
#include "server/service/NoThrow.h"
#include "server/service/SelfRequest.h"

namespace lentix::server {

const char* const kUserAgent = "lentix-server/2.1 (feed compression service for the Lentix reader)";

namespace {

// The pointers refer to Fetch's own arguments, which outlive curl_easy_perform; the flags are set
// by the callbacks and read by Fetch afterwards.
struct Transfer {
  const AddressPolicy* policy = nullptr;
  const std::atomic<bool>* cancel = nullptr;
  const std::function<bool()>* abandoned = nullptr;
  bool gave_up = false;  // `abandoned` said so
  BudgetShare* share = nullptr;
  std::chrono::milliseconds budget_wait{0};
  bool busy = false;
  size_t max_body = 0;
  std::string body;
  bool refused = false;
  std::string refused_address;
  bool too_large = false;
};

// Capacity grows to the larger of the size needed and twice the current, capped at max_body. With
// capacity 1000, 300 bytes held and 800 arriving, 1100 are needed, so the new capacity is 2000;
// the share is grown to 3000 while both buffers exist, then shrunk to 2000.
size_t AppendBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t n = size * count;
  std::string& body = transfer->body;
  const size_t needed = body.size() + n;
  // A chunk that would pass max_body is rejected whole, so none of it is kept.
  if (needed > transfer->max_body) {
    transfer->too_large = true;
    return 0;  // makes libcurl stop the transfer
  }
  if (needed > body.capacity()) {
    const size_t capacity = std::min(transfer->max_body, std::max(needed, 2 * body.capacity()));
    // The old and the new buffer exist together while the bytes move.
    if (!transfer->share->GrowTo(body.capacity() + capacity, transfer->budget_wait)) {
      // Fetch checks this flag before curl's error code and answers Busy.
      transfer->busy = true;
      return 0;
    }
    body.reserve(capacity);
    transfer->share->ShrinkTo(capacity);
  }
  body.append(data, n);
  return n;
}

// 0 stops the transfer, also when the body could not grow.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  return NoThrow("storing a feed body", size_t{0},
                 [&] { return AppendBody(data, size, count, user); });
}

// Cancel is checked first, so a server that stops while the readers have also left reports
// Cancelled; gave_up lets Fetch tell the two aborts apart.
bool StopTransfer(Transfer& transfer) {
  if (*transfer.cancel) {
    return true;
  }
  transfer.gave_up = (*transfer.abandoned)();
  return transfer.gave_up;
}

// libcurl calls this about once a second even while nothing arrives, connecting included.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A nonzero return makes libcurl abort the transfer with CURLE_ABORTED_BY_CALLBACK.
  return NoThrow("checking a fetch's readers", false,
                 [&] { return StopTransfer(*static_cast<Transfer*>(user)); })
             ? 1
             : 0;
}

// Every connection, redirects included, passes here with the address actually dialled, so a
// name that resolves to an internal address cannot slip through.
curl_socket_t OnOpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
  return NoThrow("opening a socket to a publisher", CURL_SOCKET_BAD, [&] {
    auto* transfer = static_cast<Transfer*>(user);
    // CURL_SOCKET_BAD makes this connection attempt fail; the address is kept for the error
    // message.
    if (!transfer->policy->Permits(&address->addr)) {
      transfer->refused = true;
      transfer->refused_address = AddressText(&address->addr);
      return CURL_SOCKET_BAD;
    }
    return socket(address->family, address->socktype, address->protocol);
  });
}

// Takes the first instance of `name` from the response to the last request, which after redirects
// is the final response; an absent header gives an empty string.
std::string LastHeader(CURL* curl, const char* name) {
  curl_header* header = nullptr;
  if (curl_easy_header(curl, name, 0, CURLH_HEADER, -1, &header) != CURLHE_OK) {
    return {};
  }
  return header->value;
}

struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// The function-local static runs curl_global_init once, thread-safely, on first use.
void EnsureCurlGlobal() { static CurlGlobal once; }

}  // namespace

bool IsFetchableUrl(const std::string& url) {
  EnsureCurlGlobal();
  const ParsedUrl parsed = ParseFeedUrl(url);
  if (!parsed) {
    return false;
  }
  char* scheme = nullptr;
  char* host = nullptr;
  // The host is asked for only when the scheme was read; curl_free accepts null, so both strings
  // are freed on every path.
  bool ok = curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK && host[0] != '\0';
  if (ok) {
    ok = std::string_view(scheme) == "http" || std::string_view(scheme) == "https";
  }
  curl_free(scheme);
  curl_free(host);
  return ok;
}

FetchResult Fetch(const FetchRequest& request, const FetchLimits& limits,
                  const AddressPolicy& policy, const std::atomic<bool>& cancel,
                  const std::function<bool()>& abandoned, BudgetShare& share) {
  FetchResult result;
  if (!IsFetchableUrl(request.url)) {
    result.status = FetchStatus::BadUrl;
    result.error = "not an http or https URL";
    return result;
  }
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), &curl_easy_cleanup);
  CURL* curl = handle.get();
  Transfer transfer;
  transfer.policy = &policy;
  transfer.cancel = &cancel;
  transfer.abandoned = &abandoned;
  transfer.share = &share;
  transfer.budget_wait = limits.budget_wait;
  transfer.max_body = limits.max_body_bytes;
  // libcurl gets the URL in wire form, with blanks as "%20".
  const std::string wire_url = FeedUrlToWire(request.url);
  curl_easy_setopt(curl, CURLOPT_URL, wire_url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, limits.max_redirects);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connect_timeout_ms);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.total_timeout_ms);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROXY, "");  // the address check must see the publisher
  // An empty list makes libcurl offer every encoding it supports and decode the body, so max_body
  // counts decoded bytes.
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, &OnOpenSocket);
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  // The validators are added only when the cached copy has them.
  curl_slist* headers =
      curl_slist_append(nullptr, (std::string(kFetchMarkerHeader) + ": 1").c_str());
  if (!request.etag.empty()) {
    headers = curl_slist_append(headers, ("If-None-Match: " + request.etag).c_str());
  }
  if (!request.last_modified.empty()) {
    headers = curl_slist_append(headers, ("If-Modified-Since: " + request.last_modified).c_str());
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  const CURLcode code = curl_easy_perform(curl);
  // The list is freed only after the transfer, because libcurl reads it until then.
  curl_slist_free_all(headers);

  long http_status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &http_status);
  // The callbacks' flags come first because each of their aborts also leaves a curl error code.
  // Refused counts only when the transfer failed, since libcurl may go on to another address that
  // is permitted.
  if (transfer.busy) {
    result.status = FetchStatus::Busy;
    result.error = "the server is busy: no memory free for the feed, try again later";
  } else if (transfer.too_large) {
    result.status = FetchStatus::TooLarge;
    result.error = "feed larger than " + std::to_string(limits.max_body_bytes) + " bytes";
  } else if (transfer.refused && code != CURLE_OK) {
    result.status = FetchStatus::Refused;
    result.error = "destination address " + transfer.refused_address +
                   " is internal: allowed only with --allow-private or --allow-address";
  } else if (code == CURLE_ABORTED_BY_CALLBACK && transfer.gave_up) {
    result.status = FetchStatus::Abandoned;
    result.error = "every reader left";
  } else if (code == CURLE_ABORTED_BY_CALLBACK) {
    result.status = FetchStatus::Cancelled;
    result.error = "the server is stopping";
  } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
    result.status = FetchStatus::Refused;
    result.error = "redirected to a scheme other than http or https";
  } else if (code != CURLE_OK) {
    result.error = curl_easy_strerror(code);
  } else if (http_status == 304) {
    result.status = FetchStatus::NotModified;
  } else if (http_status < 200 || http_status > 299) {
    result.error = "the publisher answered HTTP " + std::to_string(http_status);
  } else {
    result.status = FetchStatus::Ok;
    char* type = nullptr;
    // The type string belongs to the handle, so it is copied before the handle is cleaned up.
    curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
    if (type) {
      result.content_type = type;
    }
    result.etag = LastHeader(curl, "ETag");
    result.last_modified = LastHeader(curl, "Last-Modified");
    // The body is handed over only on success.
    result.body = std::move(transfer.body);
  }
  return result;
}

}  // namespace lentix::server
