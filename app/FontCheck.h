#pragma once
#include <string>

// Qt draws text as empty boxes, without a word, when fontconfig finds no font. Returns an
// explanation when that is the case, empty when fonts are available.
std::string MissingFontProblem();
