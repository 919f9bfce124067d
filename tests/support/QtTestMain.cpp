// main() of the screen tests: one QApplication on the offscreen platform for the whole run.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/DesktopDevice.h"
#include "app/FontCheck.h"

int main(int argc, char** argv) {
  // Test discovery runs the binary too; it must never need a display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  // The screens reach the desktop device unless a test scripts one, as in the program.
  lentix::SetProductionDevice(&lentix::DesktopDevice());
  // The screens are tried with the faces the reader uses.
  if (const std::string problem = lentix::RegisterScreenFonts(); !problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 1;
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
