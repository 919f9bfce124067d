#pragma once
// The Qt side of the regional formats: what the reader installs with SetRegional at start-up.
#include "config/Regional.h"

class QLocale;

namespace lentix {

// QLocale::system(): decimal point, group separator (the defaults "." and "," where the locale
// gives an empty text), the short date format and the long time format (Qt patterns, the form
// RegionalSettings keeps), and the day, month and AM/PM names.
// Digits stay ASCII 0-9 in everything the Qt-free formatter writes, whatever the locale's digits.
RegionalSettings RegionalFromSystemLocale();
// The same for any locale (tests compare the Qt-free formatter with QLocale::toString).
RegionalSettings RegionalFromLocale(const QLocale& locale);

}  // namespace lentix
