#pragma once
#include <QString>
#include <string>

class QWidget;

namespace lentix {

// Imports the feeds of an OPML file into the settings file (see ImportOpmlIntoSettings) and,
// when it succeeds, refills both feed lists. Returns "" or "file non trovato".
std::string ImportOpml(const std::string& opmlPath, const std::string& settingsPath,
                       int& importCount);

// The main screen's "Import URLs da opml" command: the file dialog for *.opml files, the
// not-an-OPML notice `notOpmlText` for any other extension, the import into Lentix.ini, then
// "errore" or "done N imported !". `importCount` is the main screen's count of the last import.
// A malformed document or a settings file that cannot be written throws to the error report.
void ImportOpmlCommand(QWidget* mainWindow, const QString& notOpmlText, int& importCount);

}  // namespace lentix
