#include "feedlist/OpmlImportCommand.h"

#include "app/Dialogs.h"
#include "app/ScreenHelpers.h"
#include "common/CauseLog.h"
#include "config/IniFile.h"
#include "config/ProgramFolder.h"
#include "device/Device.h"
#include "feedlist/FeedLists.h"
#include "feedlist/OpmlImport.h"

namespace lentix {

namespace {

// The part of the file name from its last "." on; "" when the name has no ".".
QString Extension(const QString& path) {
  const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot);
}

}  // namespace

std::string ImportOpml(const std::string& opmlPath, const std::string& settingsPath,
                       int& importCount) {
  std::string error = ImportOpmlIntoSettings(opmlPath, settingsPath, importCount);
  if (error.empty()) {
    ReloadFeedLists(TIniFile(settingsPath));
  }
  return error;
}

void ImportOpmlCommand(QWidget* mainWindow, const QString& notOpmlText, int& importCount) {
  const QString caption = QStringLiteral("xml import");
  QString path = CurrentDevice().myOpenSaveDialog(0, QString(),
                                                  QStringLiteral("opml files (*.opml)") + QChar() +
                                                      QStringLiteral("*.opml") + QChar() + QChar(),
                                                  QStringLiteral("opml"));
  if (path == QStringLiteral("CANCEL") || path.isEmpty()) {
    return;
  }
  if (Extension(path) != QStringLiteral(".opml")) {
    CurrentDialogs().Ask(mainWindow, caption, notOpmlText, Dialogs::Buttons::Ok);
    return;
  }
  if (const std::string error = ImportOpml(path.toStdString(), SettingsFilePath(), importCount);
      !error.empty()) {
    // The file dialog has just closed: no window may be active yet for the box to give the
    // keyboard back to, so the main screen takes it.
    const FocusReturn focusReturn(mainWindow);
    CurrentDialogs().ShowMessage(QStringLiteral("errore"));
    ReportCause("OPML import", error + ": " + path.toStdString());
    return;
  }
  CurrentDialogs().Ask(mainWindow, caption, QStringLiteral("done %1 imported !").arg(importCount),
                       Dialogs::Buttons::Ok);
}

}  // namespace lentix
