/*
 * Implements the test helpers that record a TLHTTPClientComponent's signals and point it at a
 * request URL. ClientEvents spies on input, doneInput and error, and builds its own ordered list
 * of event names from connected lambdas. Body and Errors are read back from the spies' recorded
 * first arguments. SendTo splits the URL once, then sets host, URI, port and TLS before sending.
 */
#include "ClientRun.h"

#include <QTest>

#include "net/RequestUrl.h"

namespace lentix::test {

ClientEvents::ClientEvents(TLHTTPClientComponent& client)
    : input_(&client, &TLHTTPClientComponent::input),
      done_(&client, &TLHTTPClientComponent::doneInput),
      errors_(&client, &TLHTTPClientComponent::error) {
  // Content-Length is read inside the processHeaders handler, so it is the value the client
  // reports at the head, before any body arrives.
  QObject::connect(&client, &TLHTTPClientComponent::processHeaders, [this, &client] {
    order_ << "headers";
    contentLength_ = client.ResponseHeader("Content-Length");
  });
  QObject::connect(&client, &TLHTTPClientComponent::input, [this] {
    // Consecutive input signals collapse into one entry, so a body split over many reads still
    // yields headers, input, done.
    if (order_.isEmpty() || order_.back() != "input") {
      order_ << "input";
    }
  });
  QObject::connect(&client, &TLHTTPClientComponent::doneInput, [this] { order_ << "done"; });
  QObject::connect(&client, &TLHTTPClientComponent::error, [this] { order_ << "error"; });
}

bool ClientEvents::WaitForEnd() {
  return QTest::qWaitFor([this] { return Ended(); }, 10000);
}

bool ClientEvents::WaitForInput() {
  return QTest::qWaitFor([this] { return !input_.isEmpty(); }, 10000);
}

QByteArray ClientEvents::Body() const {
  QByteArray body;
  for (const QList<QVariant>& arguments : input_) {
    body += arguments.at(0).toByteArray();
  }
  return body;
}

QStringList ClientEvents::Errors() const {
  QStringList messages;
  for (const QList<QVariant>& arguments : errors_) {
    messages << arguments.at(0).toString();
  }
  return messages;
}

void SendTo(TLHTTPClientComponent& client, const std::string& requestUrl) {
  const RequestTarget target = SplitRequestUrl(requestUrl);
  client.SetHost(QString::fromStdString(target.host));
  client.SetURI(QString::fromStdString(target.path));
  client.SetPort(target.port);
  client.SetTls(target.tls);
  client.SendRequest();
}

}  // namespace lentix::test
