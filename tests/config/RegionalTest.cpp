// Numbers with the regional separators, the one-decimal figures, ties to even, and the
// short date / long time patterns.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "config/IniFile.h"
#include "config/Regional.h"
#include "support/TempDir.h"

namespace lentix::test {

using lentix::test::ReadFileBytes;
using lentix::test::TempDir;
using lentix::test::WriteFileBytes;

namespace {

// Sets only the two separators and leaves the date patterns and names at their defaults.
RegionalSettings Separators(const char* decimal, const char* thousands) {
  RegionalSettings settings;
  settings.decimalSeparator = decimal;
  settings.thousandSeparator = thousands;
  return settings;
}

}  // namespace

// Regional() returns the installed settings. ScopedRegional installs its settings for its own
// scope and puts back the previous ones when it ends.
TEST(Regional, DefaultsArePointAndCommaAndSetRegionalReplacesThem) {
  EXPECT_EQ(Regional().decimalSeparator, ".");
  EXPECT_EQ(Regional().thousandSeparator, ",");
  {
    ScopedRegional italian(Separators(",", "."));
    EXPECT_EQ(Regional().decimalSeparator, ",");
  }
  EXPECT_EQ(Regional().decimalSeparator, ".");
}

// ---- reading: the documented examples and more ----

TEST(ParseNumber, TheSpecExamples) {
  {
    // With a comma decimal, "0.05" loses its '.' as a thousands separator and reads as 005, which
    // is 5.
    ScopedRegional device(Separators(",", "."));
    EXPECT_EQ(ParseNumber("0,05"), 0.05);
    EXPECT_EQ(ParseNumber("0.05"), 5.0);
  }
  {
    ScopedRegional device(Separators(".", ","));
    EXPECT_EQ(ParseNumber("0,05"), 5.0);
    EXPECT_EQ(ParseNumber("0.05"), 0.05);
  }
}

// ParseNumber removes every thousands separator and turns the first decimal separator into '.'.
// The whole remaining text must then be a finite decimal number, with an optional sign and
// exponent, and no spaces, hex, inf or nan.
TEST(ParseNumber, Table) {
  struct Case {
    const char* decimal;
    const char* thousands;
    const char* text;
    std::optional<double> value;
  };
  // An empty optional: the text is refused.
  const std::optional<double> no;
  const Case cases[] = {
      {".", ",", "1", 1.0},
      {".", ",", "-2.5", -2.5},
      {".", ",", "+2.5", 2.5},
      {".", ",", "1,234,567.25", 1234567.25},
      {".", ",", ",,1,,", 1.0},  // every thousands separator goes, wherever it stands
      {".", ",", ".5", 0.5},
      {".", ",", "5.", 5.0},
      {".", ",", "1.5E-6", 1.5e-6},
      {".", ",", "1e20", 1e20},
      {".", ",", "2E+3", 2000.0},
      {".", ",", "1.2.3", no},  // only the first decimal separator is replaced... and "." is it
      {".", ",", "", no},
      {".", ",", ".", no},
      {".", ",", "-", no},
      {".", ",", "1e", no},
      {".", ",", "e5", no},
      {".", ",", " 1", no},
      {".", ",", "1 ", no},
      {".", ",", "0x10", no},
      {".", ",", "inf", no},
      {".", ",", "nan", no},
      {".", ",", "1e400", no},
      {".", ",", "--1", no},
      {".", ",", "12abc", no},
      {",", ".", "1.234,5", 1234.5},
      {",", ".", "1,5", 1.5},
      {",", ".", "1,5,5", no},  // "1.5,5"
      {",", ".", "1.5", 15.0},
      {",", " ", "1 234,5", 1234.5},
      {",", " ", "1.5", 1.5},  // no "," to replace; "1.5" parses as it is
      {",", "\xE2\x80\xAF",
       "12\xE2\x80\xAF"
       "345,6",
       12345.6},  // narrow no-break space (fr)
      {"\xD9\xAB", "\xD9\xAC",
       "1\xD9\xAC"
       "000\xD9\xAB"
       "5",
       1000.5},              // Arabic separators
      {".", "", "1,5", no},  // no thousands separator: nothing removed
  };
  // Two bytes, "1" and a NUL: the NUL is part of the text, so the parse fails.
  EXPECT_EQ(ParseNumber(std::string_view("1\0", 2)), std::nullopt);
  for (const Case& c : cases) {
    // Each case installs its own separators and removes them at the end of the iteration.
    ScopedRegional device(Separators(c.decimal, c.thousands));
    EXPECT_EQ(ParseNumber(c.text), c.value) << "\"" << c.text << "\" with decimal \"" << c.decimal
                                            << "\" thousands \"" << c.thousands << "\"";
  }
}

// ---- writing ----

TEST(FormatNumber, GeneralFormatFifteenDigitsRegionalSeparator) {
  // FormatNumber writes up to 15 significant digits with the regional decimal separator and no
  // grouping. It switches to an E exponent, with no '+' and no leading zeros, for 1e15 and above
  // and below 1e-5. Negative zero prints as "0", and infinity and NaN print as INF and NAN.
  struct Case {
    double value;
    const char* point;
    const char* comma;
  };
  const Case cases[] = {
      {1, "1", "1"},
      {0.05, "0.05", "0,05"},
      {-0.05, "-0.05", "-0,05"},
      {0, "0", "0"},
      {-0.0, "0", "0"},
      {10, "10", "10"},
      {1234567.5, "1234567.5", "1234567,5"},
      {0.1 + 0.2, "0.3", "0,3"},  // 0.30000000000000004 at 15 digits
      {1.0 / 3, "0.333333333333333", "0,333333333333333"},
      {2.0 / 3, "0.666666666666667", "0,666666666666667"},
      {0.00001, "0.00001", "0,00001"},
      {0.000012345, "0.000012345", "0,000012345"},
      {0.0000099, "9.9E-6", "9,9E-6"},
      {1.5e-6, "1.5E-6", "1,5E-6"},
      {1e-300, "1E-300", "1E-300"},
      {999999999999999, "999999999999999", "999999999999999"},
      {1e15, "1E15", "1E15"},
      {-2.5e20, "-2.5E20", "-2,5E20"},
      {123456789012345678.0, "1.23456789012346E17", "1,23456789012346E17"},
      {9999999999999999.0, "1E16", "1E16"},
      {std::numeric_limits<double>::infinity(), "INF", "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF", "-INF"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN", "NAN"},
  };
  for (const Case& c : cases) {
    {
      ScopedRegional device(Separators(".", ","));
      EXPECT_EQ(FormatNumber(c.value), c.point) << c.value;
    }
    {
      ScopedRegional device(Separators(",", "."));
      EXPECT_EQ(FormatNumber(c.value), c.comma) << c.value;
    }
  }
}

// Random values over about 600 decades, with four separator pairs, must parse back to their
// 15-significant-digit rounding. The seed is fixed, so every run sees the same values.
TEST(FormatNumber, ReadsBackToTheSameValueOnTheSameDevice) {
  std::mt19937_64 random(2024);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-320, 300);
  for (const RegionalSettings& device :
       {Separators(".", ","), Separators(",", "."), Separators(",", " "),
        Separators("\xD9\xAB", "\xD9\xAC")}) {
    ScopedRegional installed(device);
    for (int i = 0; i < 5000; ++i) {
      // Large exponents can overflow to infinity; such values are skipped.
      double value = mantissa(random) * std::pow(10.0, exponent(random));
      if (!std::isfinite(value)) {
        continue;
      }
      // A number written with 15 significant digits reads back as that 15-digit number.
      char digits[64];
      // %.14e prints one digit before the point and 14 after, which is 15 significant digits.
      std::snprintf(digits, sizeof digits, "%.14e", value);
      const double fifteen = std::strtod(digits, nullptr);
      const std::string text = FormatNumber(value);
      const std::optional<double> back = ParseNumber(text);
      if (fifteen != 0 && std::fabs(fifteen) < std::numeric_limits<double>::min()) {
        continue;  // subnormal: 15 digits may not name one double
      }
      ASSERT_TRUE(back.has_value()) << text;
      EXPECT_EQ(*back, fifteen) << text;
      // and a value that already has at most 15 digits is unchanged
      EXPECT_EQ(ParseNumber(FormatNumber(fifteen)), fifteen) << text;
    }
  }
}

// WriteNumber writes through FormatNumber with the installed separators, and the file comes out
// with CRLF lines. ReadNumber parses with the same separators and returns the default for an
// absent, empty or unparsable value.
TEST(IniNumbers, WriteNumberAndReadNumberUseTheRegionalSeparators) {
  TempDir dir;
  const std::string path = (dir / "Lentix.ini").string();
  ScopedRegional device(Separators(",", "."));
  {
    TIniFile ini(path);
    ini.WriteNumber("sito", "costo", 0.05);
    ini.WriteNumber("sito", "uno", 1);
    ini.WriteNumber("sito", "tiny", 1.5e-6);
  }
  EXPECT_EQ(ReadFileBytes(dir / "Lentix.ini"), "[sito]\r\ncosto=0,05\r\nuno=1\r\ntiny=1,5E-6\r\n");
  const TIniFile ini(path);
  EXPECT_EQ(ini.ReadNumber("sito", "costo", -1), 0.05);
  EXPECT_EQ(ini.ReadNumber("sito", "uno", -1), 1);
  EXPECT_EQ(ini.ReadNumber("sito", "tiny", -1), 1.5e-6);
  EXPECT_EQ(ini.ReadNumber("sito", "absent", -1), -1);
  WriteFileBytes(dir / "Lentix.ini", "[sito]\ncosto=0.05\nbad=abc\nempty=\nquoted=\"0,5\"\n");
  const TIniFile other(path);
  // Under a comma decimal, the dot is a thousands separator, so "0.05" reads as 5.
  EXPECT_EQ(other.ReadNumber("sito", "costo", -1), 5);
  EXPECT_EQ(other.ReadNumber("sito", "bad", -1), -1);
  EXPECT_EQ(other.ReadNumber("sito", "empty", -1), -1);
  // The surrounding quotes are removed before parsing, so "0,5" reads as 0.5.
  EXPECT_EQ(other.ReadNumber("sito", "quoted", -1), 0.5);
}

// ---- one decimal, ties to even ----

TEST(RoundHalfEven, TiesAreJudgedOnTheFifteenDigitDecimal) {
  // Rounds to a whole number with ties going to the even neighbour. A tie is judged on the value
  // rounded to 15 significant digits, so 2.5000000000000004 and 2.4999999999999996 both count as
  // 2.5 and give 2. Values too large to have a fraction stay as they are.
  struct Case {
    double value;
    double rounded;
  };
  const Case cases[] = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {3.5, 4},
      {-0.5, -0},
      {-1.5, -2},
      {-2.5, -2},
      {16.5, 16},
      {17.5, 18},
      {1100.0000000000002, 1100},
      {2.4999999999999996, 2},
      {2.5000000000000004, 2},  // both show as 2.5 with 15 digits
      {2.51, 3},
      {2.49, 2},
      {0.49999999999999994, 0},
      {1e300, 1e300},
      {4503599627370497.0, 4503599627370497.0},
      {123456789.5, 123456790},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
  }
  // NaN passes through as NaN.
  EXPECT_TRUE(std::isnan(RoundHalfEven(std::nan(""))));
  // 10 * 5120 / 1024 and friends, as the savings text computes them
  EXPECT_EQ(RoundHalfEven(10.0 * 5120 / 1024), 50);
  EXPECT_EQ(RoundHalfEven(15 * 1.1), 16);  // 15 bytes: progress maximum 16
  EXPECT_EQ(RoundHalfEven(1000 * 1.1), 1100);
}

// FormatFixed1 keeps one decimal, with ties to even judged on the 15-digit value. 0.35 is stored
// slightly below 0.35 but reads as 0.35 at 15 digits, a tie, so it gives 0.4; 0.25 gives 0.2. A
// result of zero has no minus sign, and large values are written out in full without an exponent.
TEST(FormatFixed1, OneDecimalTiesToEvenRegionalSeparatorNoGrouping) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {5.0, "5.0"},
      {20.0, "20.0"},
      {0.1, "0.1"},
      {0.4, "0.4"},
      {0.25, "0.2"},
      {0.35, "0.4"},
      {0.45, "0.4"},
      {0.05, "0.0"},
      {0.15, "0.2"},
      {0.051, "0.1"},
      {0.049, "0.0"},
      {0.95, "1.0"},
      {9.96, "10.0"},
      {-1.25, "-1.2"},
      {-1.35, "-1.4"},
      {-0.04, "0.0"},
      {-0.05, "0.0"},
      {0, "0.0"},
      {-0.0, "0.0"},
      {1234567.89, "1234567.9"},
      {123456789.95, "123456790.0"},
      {0.30000000000000004, "0.3"},
      {1e20, "100000000000000000000.0"},
      {1e-20, "0.0"},
      {0.02 * 50 / 10, "0.1"},
      {0.02 * 200 / 10, "0.4"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatFixed1(c.value), c.text) << c.value;
  }
  // A comma decimal separator, and still no thousands grouping in 1234,6.
  ScopedRegional device(Separators(",", "."));
  EXPECT_EQ(FormatFixed1(1234.56), "1234,6");
  EXPECT_EQ(FormatFixed1(0.25), "0,2");
  // A multi-byte decimal separator is inserted as it is. This inner scope ends first, which
  // restores the comma settings before the outer scope restores the defaults.
  ScopedRegional arabic(Separators("\xD9\xAB", "\xD9\xAC"));
  EXPECT_EQ(FormatFixed1(5),
            "5\xD9\xAB"
            "0");
}

// ---- dates and times ----

namespace {

// Builds a tm from calendar fields. timegm works on a copy, to fill the weekday and day of year
// without normalising the fields of the returned value.
std::tm Moment(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  std::tm copy = t;
  timegm(&copy);  // fills tm_wday and tm_yday
  t.tm_wday = copy.tm_wday;
  t.tm_yday = copy.tm_yday;
  return t;
}

}  // namespace

// Qt-style pattern letters: d and M run from one to four letters, yy and yyyy give the year, h is
// 12-hour only when AP or ap appears, and H is 24-hour. zzz prints 000, since tm holds no
// milliseconds. Quotes enclose literals, and '' stands for an apostrophe. Runs longer than a known
// length are split as the table shows. With no settings passed, day and month names come out in
// English.
TEST(FormatDateTime, QtPatternTable) {
  const std::tm afternoon = Moment(2024, 3, 5, 13, 4, 9);  // a Tuesday
  const std::tm midnight = Moment(1999, 12, 31, 0, 0, 0);  // a Friday
  struct Case {
    const char* pattern;
    const std::tm* time;
    const char* text;
  };
  const Case cases[] = {
      {"dd/MM/yyyy", &afternoon, "05/03/2024"},
      {"d/M/yy", &afternoon, "5/3/24"},
      {"M/d/yy", &midnight, "12/31/99"},
      {"yyyy-MM-dd", &midnight, "1999-12-31"},
      {"ddd d MMM yyyy", &afternoon, "Tue 5 Mar 2024"},
      {"dddd, MMMM d, yyyy", &midnight, "Friday, December 31, 1999"},
      {"HH:mm:ss", &afternoon, "13:04:09"},
      {"H:m:s", &afternoon, "13:4:9"},
      {"h:mm:ss AP", &afternoon, "1:04:09 PM"},
      {"hh:mm ap", &midnight, "12:00 am"},
      {"h.mm.ss", &afternoon, "13.04.09"},  // no AM/PM: h counts to 23
      {"HH:mm:ss.zzz", &afternoon, "13:04:09.000"},
      {"'Ore' HH 'e' mm", &afternoon, "Ore 13 e 04"},
      {"h 'o''clock' AP", &afternoon, "1 o'clock PM"},
      {"''yy''", &afternoon, "'24'"},
      {"dddddd", &afternoon, "Tuesday05"},  // four then two: dddd + dd, as Qt takes them
      {"y yyy", &afternoon, "y 24y"},
      {"\xC3\xA0 d", &afternoon, "\xC3\xA0 5"},  // other bytes are copied
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatDateTime(c.pattern, *c.time), c.text) << c.pattern;
  }
}

// FormatShortDate and FormatLongTime take their patterns from the installed settings. Names are
// indexed by tm_wday and tm_mon, so index 2 is Tuesday for the weekday and March for the month.
TEST(FormatDateTime, ShortDateAndLongTimeUseTheRegionalPatternsAndNames) {
  RegionalSettings italian;
  italian.shortDateFormat = "dd/MM/yy";
  italian.longTimeFormat = "HH:mm:ss";
  ScopedRegional installed(italian);
  const std::tm t = Moment(2024, 3, 5, 9, 4, 9);
  EXPECT_EQ(FormatShortDate(t), "05/03/24");
  EXPECT_EQ(FormatLongTime(t), "09:04:09");
  italian.shortDateFormat = "dddd d MMMM";
  italian.longDayNames[2] = "marted\xC3\xAC";
  italian.longMonthNames[2] = "marzo";
  ScopedRegional named(italian);
  EXPECT_EQ(FormatShortDate(t), "marted\xC3\xAC 5 marzo");
}

// Month 40, weekday -3 and year -5000 lie outside every name table and the normal year range;
// formatting them must not throw or crash.
TEST(FormatDateTime, OutOfRangeFieldsDoNotCrash) {
  std::tm odd{};
  odd.tm_mon = 40;
  odd.tm_wday = -3;
  odd.tm_year = -5000;
  EXPECT_NO_THROW(
      FormatDateTime("d dd ddd dddd M MM MMM MMMM yy yyyy h hh H HH m mm s ss t AP", odd));
}

}  // namespace lentix::test
