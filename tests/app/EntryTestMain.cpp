// main() of the start-up tests: the program's own application object, on the offscreen platform.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/DesktopDevice.h"
#include "app/LentixApplication.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  lentix::LentixApplication application(argc, argv);
  // The screens reach the desktop device unless a test scripts one, as in the program.
  lentix::SetProductionDevice(&lentix::DesktopDevice());
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
