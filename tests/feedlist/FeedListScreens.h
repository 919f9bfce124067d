#pragma once
#include <QStringList>
#include <ostream>
#include <string>
#include <string_view>

#include "app/WorkArea.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

class QListWidget;

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace lentix::test {

// The main, feed choice and feed list screens created as start-up creates them, over a settings
// file in a fresh program folder, with scripted dialogs and device services.
class FeedListScreens {
 public:
  // `settings`: the bytes of Lentix.ini before the screens are created; none when null.
  explicit FeedListScreens(const char* settings = nullptr);
  ~FeedListScreens();
  FeedListScreens(const FeedListScreens&) = delete;
  FeedListScreens& operator=(const FeedListScreens&) = delete;

  std::string SettingsPath() const { return (folder / "Lentix.ini").string(); }
  std::string Settings() const;
  // The names the feed choice screen and the feed list screen show, each checked against `names`.
  void ExpectBothLists(const QStringList& names) const;

  TempDir folder;
  ScriptedDialogs dialogs;
  ScriptedDevice device;

 private:
  WorkAreaMetrics metrics_{0, 0, 240, 320, 0, 26};
};

QStringList Names(const QListWidget* list);

}  // namespace lentix::test
