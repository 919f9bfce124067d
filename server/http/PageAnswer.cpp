/*
 * Answers index.php, choosing the home page, the cached manager page or an OPML download by the
 * "page" query argument. For the download, OpenForm must run when the request begins, so that a
 * POST body can be read into the request's form. OpmlAnswer then takes the ticked feeds from that
 * form, or from the query when there is no form.
 */
#include "server/http/PageAnswer.h"

#include <cstring>

#include "server/http/Pages.h"
#include "server/http/Routing.h"

namespace lentix::server {

namespace {

std::string_view PageName(MHD_Connection* connection) {
  const char* page = MHD_lookup_connection_value(connection, MHD_GET_ARGUMENT_KIND, "page");
  // A missing argument reads as empty, which leads to the home page.
  return page ? page : "";
}

Answer OpmlAnswer(ServerParts& parts, MHD_Connection* connection, Request& request) {
  // A POST whose form was opened reads the ticks from its body; otherwise the query of a GET is
  // read against the same cached list.
  const std::vector<FeedRecord> chosen =
      request.form ? request.form->Chosen()
                   : OpmlForm::ChosenInQuery(connection, parts.manager_page.Feeds(parts.stats));
  Answer answer;
  answer.content_type = "text/x-opml; charset=utf-8";
  answer.headers.emplace_back(MHD_HTTP_HEADER_CONTENT_DISPOSITION,
                              "attachment; filename=\"lentix-feeds.opml\"");
  answer.body = OpmlDocument(chosen);
  return answer;
}

// The home page shows the address to enter in the reader: the one this request reached.
Answer HomeAnswer(ServerParts& parts, MHD_Connection* connection) {
  const char* host = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Host");
  const std::string server_url =
      "http://" +
      (host ? std::string(host)
            : parts.options.listen_address + ":" + std::to_string(parts.own.port)) +
      "/";
  Answer answer;
  answer.content_type = "text/html; charset=utf-8";
  answer.body =
      HomePage(server_url, parts.stats.GetTotals(), parts.repeat.Figures(), parts.stats.Feeds());
  return answer;
}

}  // namespace

void OpenForm(ServerParts& parts, MHD_Connection* connection, Request& request,
              const char* method) {
  if (std::strcmp(method, MHD_HTTP_METHOD_POST) != 0 || PageName(connection) != "opml" ||
      LastSegment(PathOf(request.raw_target)) != "index.php") {
    return;
  }
  try {
    request.form = std::make_unique<OpmlForm>(connection, parts.manager_page.Feeds(parts.stats));
  } catch (const std::exception& e) {
    // The cause is kept in the request, and request.form stays null.
    request.form_error = e.what();
  }
}

Answer PageAnswer(ServerParts& parts, MHD_Connection* connection, Request& request) {
  const std::string_view name = PageName(connection);
  if (name == "manager") {
    Answer answer;
    answer.content_type = "text/html; charset=utf-8";
    // The cached page string is shared through answer.page instead of being set as a body.
    answer.page = parts.manager_page.Page(parts.stats);
    return answer;
  }
  if (name == "opml") {
    return OpmlAnswer(parts, connection, request);
  }
  return HomeAnswer(parts, connection);
}

}  // namespace lentix::server
