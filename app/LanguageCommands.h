#pragma once
// The main screen's two language commands: they ask the device's file dialog and show boxes, so
// they belong with the screens, above config/.
#include <QString>

namespace lentix {

// "Change  language" (MenuItem11Click): the device file dialog (mode 0, the shipped languages
// folder to open first (ShippedLanguagesFolder, empty when there is none), the filter
// "language files (*.lng)\0*.lng\0\0", empty text); "CANCEL" or empty ends the command with
// nothing changed or shown; otherwise the path (UTF-8) is written as `language` of `sito` in
// SettingsFilePath() and a message box shows `restartNotice`, one space and the chosen file's
// name without its folder. A settings file that cannot be written throws (std::runtime_error
// "Unable to create file ...") before any box: the application's error report shows it.
void ChangeLanguage(const QString& restartNotice);

// "Reset language" (MenuItem12Click): writes "ITA" as `language` of `sito`, then shows
// `restartNotice` alone, always (no question first). Write failures throw as above.
void ResetLanguage(const QString& restartNotice);

}  // namespace lentix
