#pragma once
#include <QRect>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

class QListWidget;

// Readable texts and rectangles in failure messages.
void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const QRect& rect, std::ostream* out);

namespace lentix::test {

// What every screen test stands on: a program folder of its own, scripted dialogs and device
// services, and a work area of the screens' design size (WorkAreaWidth() 240, WorkAreaHeight()
// 210) until the test sets another. All undone at the end of the scope.
class ScreenSetup {
 public:
  ScreenSetup();
  ~ScreenSetup();
  ScreenSetup(const ScreenSetup&) = delete;
  ScreenSetup& operator=(const ScreenSetup&) = delete;

  // A work area giving WorkAreaWidth() == width and WorkAreaHeight() == height.
  static void SetWorkArea(int width, int height);

  std::filesystem::path SettingsFile() const { return folder / "Lentix.ini"; }
  void WriteSettings(std::string_view bytes) const;
  // The bytes of Lentix.ini, "" when there is none.
  std::string Settings() const;
  // A value of the settings file as the program reads it ("" when missing).
  std::string Setting(const char* section, const char* key) const;

  TempDir folder;
  ScriptedDialogs dialogs;
  ScriptedDevice device;
};

// The six screens created as start-up creates them, destroyed at the end of the scope.
class CreatedScreens {
 public:
  CreatedScreens();
  ~CreatedScreens();
  CreatedScreens(const CreatedScreens&) = delete;
  CreatedScreens& operator=(const CreatedScreens&) = delete;
};

// The entries a list shows, top to bottom.
QStringList Names(const QListWidget* list);

}  // namespace lentix::test
