#include "help/Unit3.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <exception>
#include <optional>
#include <string>

#include "app/Dialogs.h"
#include "app/ScreenHelpers.h"
#include "app/WorkArea.h"
#include "common/CauseLog.h"
#include "common/TrailingSlash.h"
#include "config/IniFile.h"
#include "config/Language.h"
#include "config/LanguageQt.h"
#include "config/ProgramFolder.h"
#include "help/HelpBody.h"

namespace lentix {

TForm3::TForm3() : Memo1(new QPlainTextEdit(this)) {
  setObjectName(QStringLiteral("Form3"));
  setWindowTitle(QStringLiteral("Guida"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
  resize(240, 210);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setGeometry(0, 0, 240, 200);
  Memo1->setReadOnly(true);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QPalette palette = Memo1->palette();
  palette.setColor(QPalette::Base, QColor(255, 255, 213));
  palette.setColor(QPalette::Text, Qt::black);
  Memo1->setPalette(palette);
  Memo1->setFont(ScreenFont("Tahoma", -12));
  Memo1->setPlainText(QString::fromUtf8(kHelpBody));
  setFocusProxy(Memo1);
  // Besides losing activation, Escape and Back close it: without a window manager nothing else
  // could.
  OnEscapeOrBack(*this, [this] { FormDeactivate(); });
}

void TForm3::FormCreate() {
  std::optional<std::string> language;
  std::optional<std::string> address;
  try {
    Memo1->resize(Memo1->width(), WorkAreaHeight());
    Memo1->resize(WorkAreaWidth(), Memo1->height());
    resize(Memo1->size());
    const TIniFile settings(SettingsFilePath());
    language = ReadLanguageSetting(settings);
    address = EnsureTrailingSlash(settings.ReadText("sito", "url", "")) + "index.php";
  } catch (const std::exception& error) {
    CurrentDialogs().ShowMessage(QStringLiteral("error opening file Lentix.ini"));
    ReportCause("help screen", error);
  }
  if (const std::optional<std::string> path = LanguageFilePath(language.value_or(""))) {
    ApplyLanguage(this, false, TIniFile(*path));
    // A value is one line: a help text in a language file writes its line breaks as "\n".
    Memo1->setPlainText(Memo1->toPlainText().replace(QStringLiteral("\\n"), QStringLiteral("\n")));
  }
  // After the language: a help text from a language file keeps the server address line too.
  if (address) {
    Memo1->setPlainText(QString::fromStdString(*address) + QStringLiteral("\r\n") +
                        Memo1->toPlainText());
  }
}

void TForm3::FormDeactivate() {
  // Ends the main screen's modal show with the result "OK".
  done(QDialog::Accepted);
}

void TForm3::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow()) {
    FormDeactivate();
  }
}

}  // namespace lentix
