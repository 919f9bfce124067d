#pragma once
// The regional number, date and time formats in force (settings numbers, the savings figures,
// offline copy dates), and the Qt-free formatting rules built on them. Set once by the reader at
// start-up from the system locale (RegionalFromSystemLocale in config/RegionalQt.h), set freely
// by tests.
#include <array>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace lentix {

struct RegionalSettings {
  std::string decimalSeparator = ".";  // may be more than one byte in a UTF-8 locale
  std::string thousandSeparator = ",";
  // Date and time patterns in Qt's notation, interpreted by FormatDateTime below (no Qt needed):
  //   d dd ddd dddd   day 1..31 / 01..31 / short day name / long day name
  //   M MM MMM MMMM   month 1..12 / 01..12 / short month name / long month name
  //   yy yyyy         year 00..99 / four digits
  //   h hh            hour 0..23 (1..12 when the pattern holds AP/ap/A/a), one / two digits
  //   H HH            hour 0..23, one / two digits
  //   m mm  s ss      minute, second, one / two digits
  //   z zzz           milliseconds ("0" / "000": std::tm has none)
  //   AP A / ap a     amText/pmText, upper / lower case
  //   t (up to tttt)  the time zone abbreviation (strftime "%Z")
  //   '...'           literal text; '' is one quote. Every other byte is copied as it is.
  std::string shortDateFormat = "dd/MM/yyyy";
  std::string longTimeFormat = "HH:mm:ss";
  // Names used by ddd/dddd (index = std::tm::tm_wday, 0 = Sunday) and MMM/MMMM (0 = January).
  std::array<std::string, 7> shortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> longDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
  std::array<std::string, 12> shortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> longMonthNames{"January",   "February", "March",    "April",
                                             "May",       "June",     "July",     "August",
                                             "September", "October",  "November", "December"};
  std::string amText = "AM";
  std::string pmText = "PM";
};

// The settings in force (the defaults above until SetRegional is called).
const RegionalSettings& Regional();
void SetRegional(const RegionalSettings& settings);

// Installs settings for its lifetime and restores the previous ones (for tests).
class ScopedRegional {
 public:
  explicit ScopedRegional(const RegionalSettings& settings);
  ~ScopedRegional();
  ScopedRegional(const ScopedRegional&) = delete;
  ScopedRegional& operator=(const ScopedRegional&) = delete;

 private:
  RegionalSettings saved_;
};

// ---- Dates and times ----
// `time` as the pattern says (notation above), with the names of `settings`.
std::string FormatDateTime(std::string_view pattern, const std::tm& time,
                           const RegionalSettings& settings = Regional());
// The date in the regional short date format / the time in the regional long time format.
std::string FormatShortDate(const std::tm& time);
std::string FormatLongTime(const std::tm& time);

// ---- Numbers ----
// Rounding rule of the whole project for "round to nearest, ties to even": the value is first
// taken as the decimal number it shows with 15 significant digits (the precision the settings
// file writes), and a tie is judged on that decimal number. So 0.25, 0.05, 0.15 and 16.5 are all
// ties even though 0.05 and 0.15 are not exactly representable as doubles:
//   RoundHalfEven(16.5) == 16, RoundHalfEven(17.5) == 18, RoundHalfEven(2.5000000000000004) == 2.
// NaN and infinities come back unchanged.
double RoundHalfEven(double value);

// Fixed point with exactly one digit after the regional decimal separator, no thousands
// separator, rounded to nearest with ties to even under the rule of RoundHalfEven:
//   5.0 -> "5.0", 0.25 -> "0.2", 0.35 -> "0.4", 0.05 -> "0.0", 0.15 -> "0.2", 0.051 -> "0.1",
//   -1.25 -> "-1.2"; a result that rounds to zero has no minus sign ("-0.04" -> "0.0");
//   NaN -> "NAN", infinities -> "INF" / "-INF".
std::string FormatFixed1(double value);

// Writing a number: general format, at most 15 significant digits, the regional
// decimal separator, no thousands separators, no trailing zeros, no separator without decimals.
// Exponent form ("1.5E-6", "1E15", "-2.5E20", mantissa with the regional separator) for
// non-zero magnitudes below 0.00001 and for values needing more than 15 digits before the
// separator. -0 is written "0"; NaN "NAN"; infinities "INF" / "-INF" (these do not read back).
std::string FormatNumber(double value);

// Reading a number: every regional thousands separator is removed, the first regional
// decimal separator is replaced by ".", and the result must parse completely as a decimal
// number: optional sign, digits with at most one ".", at least one digit, optional exponent
// (e/E, optional sign, digits). No blanks, no hexadecimal, no "inf"/"nan". A value outside the
// range of double does not parse. Anything else gives nullopt (callers use their default).
//   decimal ",", thousands ".": "0,05" -> 0.05, "0.05" -> 5, "1.234,5" -> 1234.5
//   decimal ".", thousands ",": "0,05" -> 5, "1,234.5" -> 1234.5
std::optional<double> ParseNumber(std::string_view text);

}  // namespace lentix
