#pragma once

namespace lentix {

// The program: the single-instance check, then the screens and the message loop. Returns the
// exit code (0, also when another copy is running).
int RunLentix(int argc, char** argv);

// Start-up steps after the application object exists: Form1 to Form4 in order, the title line in
// front of the help text, the main caption, then Form5 and Form6.
void CreateScreens();
// Destroys the screens, the last created first, so that the main screen's shared bitmaps and the
// reading screen's items outlive every screen that draws them.
void DestroyScreens();

}  // namespace lentix
