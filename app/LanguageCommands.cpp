/*
 * Implements the two language menu commands. Each one stores a language choice in the settings
 * file and then tells the user; neither changes the language of the running program.
 */
#include "app/LanguageCommands.h"

#include <string>

#include "app/Dialogs.h"
#include "config/IniFile.h"
#include "config/Language.h"
#include "config/LanguageQt.h"
#include "config/ProgramFolder.h"
#include "device/Device.h"

namespace lentix {

void ChangeLanguage(const QString& restartNotice) {
  const QChar nul(u'\0');
  // The filter uses the device dialog's form: a name, NUL, a pattern, ended by a double NUL.
  const QString filters =
      QStringLiteral("language files (*.lng)") + nul + QStringLiteral("*.lng") + nul + nul;
  const QString chosen =
      CurrentDevice().myOpenSaveDialog(0, ShippedLanguagesFolder(), filters, QString());
  // An empty result is treated the same as the dialog's "CANCEL" answer.
  if (chosen.isEmpty() || chosen == QStringLiteral("CANCEL")) {
    return;
  }
  const std::string path = chosen.toUtf8().toStdString();
  {
    TIniFile settings(SettingsFilePath());
    settings.WriteText(kSettingsSection, kLanguageKey, path);
  }
  CurrentDialogs().ShowMessage(restartNotice + QLatin1Char(' ') +
                               QString::fromStdString(PathFileName(path)));
}

void ResetLanguage(const QString& restartNotice) {
  {
    TIniFile settings(SettingsFilePath());
    settings.WriteText(kSettingsSection, kLanguageKey, kBuiltInLanguage);
  }
  CurrentDialogs().ShowMessage(restartNotice);
}

}  // namespace lentix
