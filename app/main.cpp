#include <QApplication>
#include <QMainWindow>
#include <cstdio>

#include "app/FontCheck.h"
#include "app/ProgramFolder.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  SetProgramFolderFromExecutable(QCoreApplication::applicationFilePath().toStdString());
  if (std::string problem = MissingFontProblem(); !problem.empty()) {
    std::fprintf(stderr, "lentix: %s\n", problem.c_str());
  }
  QApplication::setApplicationName("Lentix 2.1");
  QMainWindow window;
  window.setWindowTitle("Lentix 2.1");
  window.show();
  return QApplication::exec();
}
