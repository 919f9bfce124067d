#include "app/SingleInstance.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QLocalSocket>
#include <QLoggingCategory>

#include <stdexcept>
#include "common/Title.h"

namespace lentix {

// Off unless enabled (QT_LOGGING_RULES="lentix.instance.info=true"): tests watch the requests.
Q_LOGGING_CATEGORY(lcInstance, "lentix.instance", QtWarningMsg)

namespace {

constexpr QByteArrayView kRaiseRequest = "raise\n";
constexpr QByteArrayView kRaisedReply = "raised\n";
// A running copy answers at once; a copy that hangs must not keep the new start waiting long.
constexpr int kAnswerWaitMs = 1000;

QString UserName() {
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_name != nullptr) {
    return QString::fromLocal8Bit(entry->pw_name);
  }
  return QString::number(getuid());
}

}  // namespace

SingleInstance::SingleInstance(std::function<void()> raiseMainWindow)
    : raiseMainWindow_(std::move(raiseMainWindow)) {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::Serve);
}

QString SingleInstance::ServerName() {
  QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (folder.isEmpty()) {
    folder = QDir::tempPath();
  }
  return folder + QLatin1Char('/') + QString::fromUtf8(kTitle) + QLatin1Char('.') + UserName();
}

bool SingleInstance::AskRunningCopyToRaise() {
  QLocalSocket socket;
  socket.connectToServer(ServerName());
  if (!socket.waitForConnected(kAnswerWaitMs)) {
    return false;
  }
  socket.write(kRaiseRequest.data(), kRaiseRequest.size());
  socket.waitForBytesWritten(kAnswerWaitMs);
  // The running copy answers once its window is up front; when it does not answer, it still
  // exists, so this start ends all the same.
  socket.waitForReadyRead(kAnswerWaitMs);
  return true;
}

void SingleInstance::Listen() {
  const QString name = ServerName();
  if (!server_.listen(name)) {
    // No copy answered, so a socket file there was left by a killed copy.
    QLocalServer::removeServer(name);
    if (!server_.listen(name)) {
      throw std::runtime_error(
          QStringLiteral("cannot listen on %1: %2").arg(name, server_.errorString()).toStdString());
    }
  }
  qCInfo(lcInstance) << "listening on" << name;
}

void SingleInstance::Serve() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (!socket->canReadLine()) {
        return;
      }
      if (socket->readLine() == kRaiseRequest) {
        qCInfo(lcInstance) << "raise request";
        raiseMainWindow_();
        socket->write(kRaisedReply.data(), kRaisedReply.size());
      }
      socket->disconnectFromServer();
    });
  }
}

}  // namespace lentix
