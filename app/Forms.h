#pragma once

namespace lentix {

// The six screens, created once at start-up in this order and reached through these globals
// for the whole run.
class TForm1;  // app/Unit1.h      main screen
class TForm2;  // feeds/Unit2.h    feed choice and download
class TForm3;  // help/Unit3.h     help
class TForm4;  // feedlist/Unit4.h feed list
class TForm5;  // reading/Unit5.h  reading screen
class TForm6;  // reading/Unit6.h  full text view

extern TForm1* Form1;
extern TForm2* Form2;
extern TForm3* Form3;
extern TForm4* Form4;
extern TForm5* Form5;
extern TForm6* Form6;

// Creates a screen the way start-up does: the object is built (its components at their design
// bounds), the global is set, and only then its creation handler FormCreate() runs, because
// creation handlers reach their own screen and earlier screens through the globals.
template <typename Form>
Form* CreateForm(Form*& global) {
  global = new Form();
  global->FormCreate();
  return global;
}

}  // namespace lentix
