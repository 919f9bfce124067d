// main() of the screen tests: one QApplication on the offscreen platform for the whole run.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/FontCheck.h"

int main(int argc, char** argv) {
  // Test discovery runs the binary too; it must never need a display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // A run meant for the X display (LENTIX_TEST_ON_X11) uses it when there is one; its tests skip
  // on the offscreen platform otherwise.
  if (std::getenv("LENTIX_TEST_ON_X11") != nullptr && std::getenv("DISPLAY") != nullptr) {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  }
  QApplication app(argc, argv);
  // The screens are tried with the faces the reader uses.
  if (const std::string problem = lentix::RegisterScreenFonts(); !problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 1;
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
