#include "app/FontCheck.h"

#include <QFontDatabase>
#include <QStringList>

std::string MissingFontProblem() {
  if (QFontDatabase::families().isEmpty()) {
    return "no font was found: install fontconfig and a font package such as fonts-dejavu-core";
  }
  return {};
}
