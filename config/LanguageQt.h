#pragma once
// Language files, the Qt part: the caption pass over a screen and the logic of the
// main screen's two language commands.
#include <QString>

class QWidget;

namespace lentix {

class TIniFile;

// The localisation pass over the components `screen` owns (all its
// descendants), last to first. Section = the screen's objectName ("Form1"...), key = each
// component's objectName. A component takes part when its objectName is set, it is not a window,
// and its caption is not empty; its caption becomes ReadText(section, name, current caption),
// the bytes read as UTF-8:
//   controls: QLabel and QAbstractButton text, QLineEdit text, QGroupBox title, and the whole
//   text of a memo (QPlainTextEdit / QTextEdit, set as plain text);
//   with includeMenuItems (the main screen only): QMenu titles and QAction texts.
// The screen's own window caption never changes. Message texts are the caller's step
// (MessageText in config/Language.h).
void ApplyLanguage(QWidget* screen, bool includeMenuItems, const TIniFile& languageFile);

// The folder of the language files shipped with the reader: "languages/" beside the executable
// (the build copies them there; the launcher links the installed ones there). "" when missing.
QString ShippedLanguagesFolder();

// "Change  language" (MenuItem11Click): the device file dialog (mode 0, the shipped languages
// folder to open first (empty when there is none), the filter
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
