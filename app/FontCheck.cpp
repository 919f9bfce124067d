/*
 * Registers the screen fonts from the fixed fonts-wine folder and checks that fontconfig offers
 * any font at all. Each failure becomes a readable message rather than an error.
 */
#include "app/FontCheck.h"

#include <QFontDatabase>
#include <QStringList>

namespace lentix {

namespace {
constexpr const char* kWineFonts = "/usr/share/wine/fonts/";
constexpr const char* kScreenFontFiles[] = {"ms_sans_serif.ttf", "tahoma.ttf", "tahomabd.ttf"};
}  // namespace

std::string RegisterScreenFonts() {
  std::string problems;
  for (const char* file : kScreenFontFiles) {
    const QString path = QString::fromLatin1(kWineFonts) + QString::fromLatin1(file);
    if (QFontDatabase::addApplicationFont(path) < 0) {
      // Failures are joined with "; ", so one string carries every file that failed, and it is
      // empty only when all three loaded.
      problems += (problems.empty() ? "" : "; ") + path.toStdString() +
                  " could not be loaded (install fonts-wine): texts may not fit their boxes";
    }
  }
  return problems;
}

std::string MissingFontProblem() {
  if (QFontDatabase::families().isEmpty()) {
    return "no font was found: install fontconfig and a font package such as fonts-dejavu-core";
  }
  return {};
}

}  // namespace lentix
