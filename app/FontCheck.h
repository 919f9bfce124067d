#pragma once
#include <string>

namespace lentix {

// The faces the screens name that fontconfig does not know by those names: MS Sans Serif and
// Tahoma come metric-compatible with Debian's fonts-wine, in a folder of its own outside
// fontconfig's path. Registers them with the application; returns an explanation for each that
// could not be registered, empty when all were.
std::string RegisterScreenFonts();

// Qt draws text as empty boxes, without a word, when fontconfig finds no font. Returns an
// explanation when that is the case, empty when fonts are available.
std::string MissingFontProblem();

}  // namespace lentix
