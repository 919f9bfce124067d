/*
 * Builds the scaffolding for screen tests. `ScreenSetup` points the program folder at its
 * temporary directory and sets a 240 by 210 work area, which its destructor clears. Its settings
 * helpers read and write Lentix.ini in that folder. `CreatedScreens` creates and destroys the
 * screens around a scope.
 */
#include "support/ScreenSetup.h"

#include <QListWidget>

#include "app/ProgramEntry.h"
#include "app/WorkArea.h"
#include "config/IniFile.h"
#include "config/ProgramFolder.h"

// Lets gtest print Qt values readably in failure messages.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

void PrintTo(const QRect& rect, std::ostream* out) {
  *out << "(" << rect.x() << ", " << rect.y() << ", " << rect.width() << " x " << rect.height()
       << ")";
}

namespace lentix::test {

namespace {
constexpr int kDesignWidth = 240;
constexpr int kDesignHeight = 210;
}  // namespace

ScreenSetup::ScreenSetup() {
  // The members `folder`, `dialogs` and `device` are constructed before this body runs, so the
  // folder exists and the fakes are installed first.
  SetProgramFolder(folder.Folder());
  SetWorkArea(kDesignWidth, kDesignHeight);
}

// Passing null withdraws the metrics that point at no longer valid test data.
ScreenSetup::~ScreenSetup() { SetWorkAreaMetrics(nullptr); }

void ScreenSetup::SetWorkArea(int width, int height) {
  const WorkAreaMetrics metrics{0, 0, width, height, 0, 0};
  SetWorkAreaMetrics(&metrics);
}

void ScreenSetup::WriteSettings(std::string_view bytes) const {
  WriteFileBytes(SettingsFile(), bytes);
}

std::string ScreenSetup::Settings() const {
  // A missing file reads as "" instead of failing the read.
  return std::filesystem::exists(SettingsFile()) ? ReadFileBytes(SettingsFile()) : std::string();
}

std::string ScreenSetup::Setting(const char* section, const char* key) const {
  // Reads through `TIniFile`, the program's own reader, so the value is the one the program would
  // see.
  return TIniFile(SettingsFile().string()).ReadText(section, key, "");
}

CreatedScreens::CreatedScreens() { CreateScreens(); }

CreatedScreens::~CreatedScreens() { DestroyScreens(); }

QStringList Names(const QListWidget* list) {
  QStringList names;
  for (int row = 0; row < list->count(); ++row) {
    names.append(list->item(row)->text());
  }
  return names;
}

}  // namespace lentix::test
