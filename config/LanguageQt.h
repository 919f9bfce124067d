#pragma once
// Language files, the Qt part: the caption pass over a screen. The main screen's two language
// commands are in app/LanguageCommands.h.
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

}  // namespace lentix
