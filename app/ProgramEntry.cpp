#include "app/ProgramEntry.h"

#include <QPlainTextEdit>
#include <exception>

#include "app/DesktopDevice.h"
#include "app/Dialogs.h"
#include "app/FontCheck.h"
#include "app/Forms.h"
#include "app/LentixApplication.h"
#include "app/ScreenHelpers.h"
#include "app/SingleInstance.h"
#include "app/Unit1.h"
#include "common/CauseLog.h"
#include "common/Title.h"
#include "config/ProgramFolder.h"
#include "config/RegionalQt.h"
#include "feedlist/Unit4.h"
#include "feeds/Unit2.h"
#include "help/Unit3.h"
#include "reading/Unit5.h"
#include "reading/Unit6.h"

namespace lentix {

namespace {

template <typename Form>
void Destroy(Form*& form) {
  delete form;
  form = nullptr;
}

}  // namespace

void CreateScreens() {
  CreateForm(Form1);
  CreateForm(Form2);
  CreateForm(Form3);
  CreateForm(Form4);
  Form3->Memo1->setPlainText(QString::fromUtf8(kTitle) + QStringLiteral("\r\n") +
                             Form3->Memo1->toPlainText());
  Form1->setWindowTitle(QString::fromUtf8(kTitle));
  CreateForm(Form5);
  CreateForm(Form6);
}

void DestroyScreens() {
  Destroy(Form6);
  Destroy(Form5);
  Destroy(Form4);
  Destroy(Form3);
  Destroy(Form2);
  Destroy(Form1);
}

int RunLentix(int argc, char** argv) {
  LentixApplication application(argc, argv);
  if (SingleInstance::AskRunningCopyToRaise()) {
    return 0;
  }
  SingleInstance instance([] {
    if (Form1 != nullptr) {
      BringToFront(*Form1);
    }
  });
  try {
    instance.Listen();
  } catch (const std::exception& error) {
    // The reader runs all the same; only a later start cannot find it.
    ReportCause("single instance", error);
  }

  QApplication::setApplicationName(QString::fromUtf8(kTitle));
  // Closing the main window ends the program; the other screens never do.
  QApplication::setQuitOnLastWindowClosed(false);
  SetProgramFolderFromExecutable(QCoreApplication::applicationFilePath().toStdString());
  SetRegional(RegionalFromSystemLocale());
  SetProductionDevice(&DesktopDevice());
  for (const std::string& problem : {MissingFontProblem(), RegisterScreenFonts()}) {
    if (!problem.empty()) {
      ReportCause("fonts", problem);  // the reader starts all the same
    }
  }

  try {
    CreateScreens();
  } catch (const std::exception& error) {
    // Before the loop runs nobody else reports it: say why the program cannot start.
    CurrentDialogs().ShowError(QString::fromUtf8(error.what()));
    DestroyScreens();
    return 1;
  }
  Form1->show();
  const int result = QApplication::exec();
  DestroyScreens();
  return result;
}

}  // namespace lentix
