#pragma once
#include <QByteArray>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <string>

#include "net/HttpClient.h"

namespace lentix::test {

// Records every event of a client, in order.
class ClientEvents {
 public:
  explicit ClientEvents(TLHTTPClientComponent& client);

  // Waits (bounded, so a fault cannot hang the run) until the request has ended.
  bool WaitForEnd();
  // Waits (bounded) until some body bytes have arrived.
  bool WaitForInput();
  bool Ended() const { return !done_.isEmpty() || !errors_.isEmpty(); }

  // "headers", "input", "done", "error" in the order they came.
  const QStringList& Order() const { return order_; }
  QByteArray Body() const;
  int DoneCount() const { return static_cast<int>(done_.count()); }
  QStringList Errors() const;
  // The Content-Length header as the client gave it while reporting the head.
  const QString& ContentLengthAtHead() const { return contentLength_; }

 private:
  QSignalSpy input_;
  QSignalSpy done_;
  QSignalSpy errors_;
  QStringList order_;
  QString contentLength_;
};

// Points the client at a request URL the way the download does (split, then host, URI, port,
// TLS) and sends the request.
void SendTo(TLHTTPClientComponent& client, const std::string& requestUrl);

}  // namespace lentix::test
