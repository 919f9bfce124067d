#pragma once

namespace lentix {

// The built-in Italian help text, written for a screen 240 pixels wide.
extern const char* const kHelpBody;

}  // namespace lentix
