#pragma once
// The Qt side of the regional formats: what the reader installs with SetRegional at start-up.
#include "config/Regional.h"

// QLocale::system(): decimal point, group separator (the defaults "." and "," where the locale
// gives an empty text), the short date format and the long time format (Qt patterns, the form
// RegionalSettings keeps), and the day, month and AM/PM names.
RegionalSettings RegionalFromSystemLocale();
