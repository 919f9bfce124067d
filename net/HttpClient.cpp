/*
 * Sends one HTTP GET over a QTcpSocket, or a QSslSocket when TLS is set, and turns the socket's
 * events into the component's signals. SendRequest drops any earlier exchange, builds the request
 * bytes and writes them once the socket is connected or encrypted. readyRead, disconnected and
 * errorOccurred lead into Take, OnClosed and Fail. Each request gets a fresh HttpResponseParser,
 * whose state also answers StatusCode and ResponseHeader. Every Disconnect raises request_, so
 * code that emits a signal compares a saved copy afterwards and stops when a slot has disconnected
 * or started a new request.
 */
#include "net/HttpClient.h"

#include <QSslError>
#include <QSslSocket>
#include <QStringList>
#include <stdexcept>
#include <string_view>

#include "net/RequestUrl.h"

namespace lentix {

TLHTTPClientComponent::TLHTTPClientComponent(QObject* parent) : QObject(parent) {}

TLHTTPClientComponent::~TLHTTPClientComponent() { Disconnect(); }

void TLHTTPClientComponent::SendRequest() {
  // Cuts the old socket's connections and moves request_ on before the new parser and socket take
  // over.
  Disconnect();
  parser_ = std::make_unique<HttpResponseParser>();
  tlsErrors_.clear();
  std::string bytes;
  try {
    bytes = RequestBytes({host_.toStdString(), uri_.toStdString(), port_, tls_},
                         headerLine_.toStdString());
  } catch (const std::invalid_argument& e) {
    // Reported like any other failure: later, through the event loop.
    QMetaObject::invokeMethod(
        this,
        [this, request = request_, message = QString::fromStdString(e.what())] {
          // The queued call runs after SendRequest has returned; the captured number turns it into
          // a no-op if another SendRequest or Disconnect came in between.
          if (request == request_) {
            Fail(message);
          }
        },
        Qt::QueuedConnection);
    return;
  }
  const QByteArray request = QByteArray::fromStdString(bytes);
  if (tls_) {
    auto* socket = new QSslSocket(this);
    socket_ = socket;
    // The request goes out only after the handshake, so no bytes are written before encryption is
    // up.
    connect(socket, &QSslSocket::encrypted, this, [socket, request] { socket->write(request); });
    // Certificate errors are only collected here; the failed handshake then reaches OnSocketError,
    // which reports these texts instead of the socket's generic message.
    connect(socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
      QStringList texts;
      for (const QSslError& e : errors) {
        texts << e.errorString();
      }
      tlsErrors_ = texts.join("; ");
    });
  } else {
    socket_ = new QTcpSocket(this);
    connect(socket_, &QTcpSocket::connected, this,
            [socket = socket_.data(), request] { socket->write(request); });
  }
  connect(socket_, &QTcpSocket::readyRead, this, &TLHTTPClientComponent::OnReadyRead);
  connect(socket_, &QTcpSocket::errorOccurred, this, &TLHTTPClientComponent::OnSocketError);
  connect(socket_, &QTcpSocket::disconnected, this, &TLHTTPClientComponent::OnClosed);
  if (tls_) {
    static_cast<QSslSocket*>(socket_.data())->connectToHostEncrypted(host_, port_);
  } else {
    socket_->connectToHost(host_, port_);
  }
}

void TLHTTPClientComponent::Disconnect() {
  // Raising the counter makes every saved request number stale, so queued failures and the checks
  // in Take and OnClosed treat the request as dropped.
  ++request_;
  if (socket_) {
    // Cut before abort, so the signals abort itself raises never reach OnClosed or OnSocketError;
    // deleteLater because this may run inside one of the socket's own signal handlers.
    socket_->disconnect(this);
    socket_->abort();
    socket_->deleteLater();
    socket_ = nullptr;
  }
}

QString TLHTTPClientComponent::ResponseHeader(const QString& name) const {
  if (!parser_ || !parser_->HeadComplete()) {
    return {};
  }
  const auto value = parser_->Header(name.toStdString());
  return value ? QString::fromLatin1(value->data(), static_cast<qsizetype>(value->size()))
               : QString();
}

int TLHTTPClientComponent::StatusCode() const {
  return parser_ && parser_->HeadComplete() ? parser_->StatusCode() : 0;
}

void TLHTTPClientComponent::Take(const QByteArray& data) {
  const std::uint64_t request = request_;
  // processHeaders is emitted only by the Feed call that completes the head.
  const bool headBefore = parser_->HeadComplete();
  // The head is reported even when the bytes after it in the same block are malformed, so the
  // events do not depend on how the reply was cut into packets.
  const auto reportHead = [&] {
    if (!headBefore && parser_->HeadComplete()) {
      emit processHeaders();
    }
    // False when a slot of processHeaders disconnected or started another request.
    return request == request_;
  };
  try {
    const std::string body = parser_->Feed(std::string_view(data.constData(), data.size()));
    if (!reportHead()) {
      return;
    }
    if (!body.empty()) {
      emit input(QByteArray::fromStdString(body));
      // A slot of input may have called Disconnect or SendRequest, after which parser_ belongs to
      // another request or the socket is gone.
      if (request != request_) {
        return;
      }
    }
    if (parser_->Complete()) {
      Disconnect();
      emit doneInput();
    }
  } catch (const HttpProtocolError& e) {
    if (reportHead()) {
      Fail(QString::fromStdString(e.what()));
    }
  }
}

void TLHTTPClientComponent::OnReadyRead() { Take(socket_->readAll()); }

void TLHTTPClientComponent::OnClosed() {
  const std::uint64_t request = request_;
  // Bytes still buffered when the peer closed are parsed first, for example a last chunk that
  // arrived together with the close.
  Take(socket_->readAll());
  // Take may already have finished or failed the request.
  if (request != request_) {
    return;
  }
  try {
    parser_->FinishOnClose();
    Disconnect();
    emit doneInput();
  } catch (const HttpProtocolError& e) {
    Fail(QString::fromStdString(e.what()));
  }
}

void TLHTTPClientComponent::OnSocketError() {
  // A close reported as an error is handled like a disconnect, so a body that runs until close
  // still ends with doneInput.
  if (socket_->error() == QAbstractSocket::RemoteHostClosedError) {
    OnClosed();
  } else if (!tlsErrors_.isEmpty()) {
    Fail("TLS certificate check failed: " + tlsErrors_);
  } else {
    Fail(socket_->errorString());
  }
}

void TLHTTPClientComponent::Fail(const QString& message) {
  Disconnect();
  emit error(message + " (" + Where() + ")");
}

QString TLHTTPClientComponent::Where() const {
  return QString("%1://%2:%3").arg(tls_ ? "https" : "http", host_).arg(port_);
}

}  // namespace lentix
