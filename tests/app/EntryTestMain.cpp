// main() of the start-up tests: the program's own application object, on the offscreen platform.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/LentixApplication.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  lentix::LentixApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
