#pragma once
#include <QLocalServer>
#include <QString>
#include <functional>

namespace lentix {

// One running copy per user: the first copy listens on a local socket named after the title and
// the user; a later start connects to it, asks it to bring its main window to the front, and
// ends. The socket lies in $XDG_RUNTIME_DIR, or the temporary folder when that is not set.
class SingleInstance : public QObject {
  Q_OBJECT

 public:
  explicit SingleInstance(std::function<void()> raiseMainWindow);

  // The socket's full path.
  static QString ServerName();
  // True when a running copy took the request to raise its main window.
  static bool AskRunningCopyToRaise();
  // Starts listening for later starts, first removing a socket left by a killed copy (only called
  // once no copy answered). Throws std::runtime_error naming the socket and the reason when that
  // fails.
  void Listen();

 private:
  void Serve();

  QLocalServer server_;
  std::function<void()> raiseMainWindow_;
};

}  // namespace lentix
