#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>

#include "net/HttpResponseParser.h"

class QTcpSocket;

namespace lentix {

// The HTTP client of the download: sends one GET with a Host header (and the one line set) to the
// host, URI and port set beforehand (over TLS with certificate checks when TLS is set) and reports
// the reply through the Qt event loop:
//   processHeaders  the reply head has been read (ResponseHeader answers from now on);
//   input(block)    a block of body bytes, chunk framing already removed;
//   doneInput       the whole body has arrived (Content-Length reached, last chunk, or the
//                   server closed a reply that gave neither);
//   error(message)  the connection or the exchange failed; no further event follows.
// There is no timeout: a slow or stalled reply waits until Disconnect or a new SendRequest.
class TLHTTPClientComponent : public QObject {
  Q_OBJECT

 public:
  explicit TLHTTPClientComponent(QObject* parent = nullptr);
  ~TLHTTPClientComponent() override;

  void SetHost(const QString& host) { host_ = host; }
  void SetURI(const QString& uri) { uri_ = uri; }
  void SetPort(int port) { port_ = port; }
  void SetTls(bool tls) { tls_ = tls; }
  // One more header line for the next requests (without CR LF); empty for none.
  void SetHeaderLine(const QString& line) { headerLine_ = line; }
  const QString& Host() const { return host_; }
  int Port() const { return port_; }

  // Starts the request, dropping any request still running. Every outcome, including a host or
  // URI that cannot go on the wire, arrives later as an event.
  void SendRequest();
  // Closes the connection; no event of the current request follows.
  void Disconnect();

  // The value of a header field of the reply as text; empty when absent or before the head.
  QString ResponseHeader(const QString& name) const;
  // The reply's status code; 0 before the head.
  int StatusCode() const;

 signals:
  void processHeaders();
  void input(const QByteArray& block);
  void doneInput();
  void error(const QString& message);

 private:
  // Hands received bytes to the parser and reports what they completed.
  void Take(const QByteArray& data);
  void OnReadyRead();
  void OnClosed();
  void OnSocketError();
  void Fail(const QString& message);
  QString Where() const;

  QString host_;
  QString uri_ = "/";
  int port_ = 80;
  bool tls_ = false;
  QString headerLine_;

  QPointer<QTcpSocket> socket_;
  std::unique_ptr<HttpResponseParser> parser_;
  // Counts requests, so that events queued for a dropped request are not delivered.
  std::uint64_t request_ = 0;
  QString tlsErrors_;
};

}  // namespace lentix
