// The regional settings taken from Qt locales: separators, and short date / long time patterns
// that the Qt-free formatter renders exactly as QLocale does.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <cstdlib>

#include "config/Regional.h"
#include "config/RegionalQt.h"

namespace lentix::test {

namespace {

// Converts Qt text to UTF-8 bytes, so it compares directly with the Qt-free formatter's
// std::string output.
std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

// The decimal and thousands separators come straight from each QLocale; the "C" locale gives point
// and comma.
TEST(RegionalFromLocale, SeparatorsOfKnownLocales) {
  struct Case {
    const char* locale;
    const char* decimal;
    const char* thousands;
  };
  const Case cases[] = {
      {"it_IT", ",", "."},
      {"de_DE", ",", "."},
      {"en_US", ".", ","},
      {"fr_FR", ",", "\xE2\x80\xAF"},  // narrow no-break space in Qt 6.4's CLDR data
      {"C", ".", ","},
  };
  for (const Case& c : cases) {
    const RegionalSettings settings = RegionalFromLocale(QLocale(QString::fromLatin1(c.locale)));
    EXPECT_EQ(settings.decimalSeparator, c.decimal) << c.locale;
    EXPECT_EQ(settings.thousandSeparator, c.thousands) << c.locale;
  }
}

// The system locale's short date and long time patterns are copied as Qt gives them. The
// separators depend on the machine, so they are only checked to be non-empty.
TEST(RegionalFromLocale, SystemLocaleIsTheSameAsQLocaleSystem) {
  const RegionalSettings system = RegionalFromSystemLocale();
  const QLocale locale = QLocale::system();
  EXPECT_EQ(system.shortDateFormat, Utf8(locale.dateFormat(QLocale::ShortFormat)));
  EXPECT_EQ(system.longTimeFormat, Utf8(locale.timeFormat(QLocale::LongFormat)));
  EXPECT_FALSE(system.decimalSeparator.empty());
  EXPECT_FALSE(system.thousandSeparator.empty());
}

// For each locale, three UTC moments are rendered with the short date, the long time, and the four
// name patterns, both by FormatDateTime and by QLocale::toString, and the results must match byte
// for byte.
TEST(RegionalFromLocale, DatesAndTimesAreFormattedAsQtFormatsThem) {
  const QDateTime moments[] = {
      QDateTime(QDate(2024, 3, 5), QTime(13, 4, 9), QTimeZone::utc()),
      QDateTime(QDate(1999, 12, 31), QTime(0, 0, 0), QTimeZone::utc()),
      QDateTime(QDate(2010, 7, 18), QTime(23, 59, 59), QTimeZone::utc()),
  };
  int compared = 0;
  for (const char* name : {"it_IT", "en_US", "en_GB", "de_DE", "fr_FR", "es_ES", "ja_JP", "ru_RU",
                           "pt_BR", "nl_NL", "sv_SE", "ko_KR", "zh_CN", "C"}) {
    const QLocale locale{QString::fromLatin1(name)};
    // A locale with a non-ASCII zero digit is skipped.
    if (locale.zeroDigit() != QLatin1String("0")) {
      continue;  // the Qt-free formatter writes ASCII digits
    }
    const RegionalSettings settings = RegionalFromLocale(locale);
    for (const QDateTime& moment : moments) {
      std::tm tm{};
      tm.tm_year = moment.date().year() - 1900;
      tm.tm_mon = moment.date().month() - 1;
      tm.tm_mday = moment.date().day();
      // Qt counts Monday as 1 and Sunday as 7, while tm_wday counts Sunday as 0, so % 7 maps 7 to
      // 0 and leaves 1 to 6 as they are; 2024-03-05, a Tuesday, gives 2.
      tm.tm_wday = moment.date().dayOfWeek() % 7;
      tm.tm_hour = moment.time().hour();
      tm.tm_min = moment.time().minute();
      tm.tm_sec = moment.time().second();
      // A local array that outlives the formatting calls below.
      char zone[] = "UTC";
      tm.tm_zone = zone;
      EXPECT_EQ(FormatDateTime(settings.shortDateFormat, tm, settings),
                Utf8(locale.toString(moment, locale.dateFormat(QLocale::ShortFormat))))
          << name << " " << settings.shortDateFormat;
      EXPECT_EQ(FormatDateTime(settings.longTimeFormat, tm, settings),
                Utf8(locale.toString(moment, locale.timeFormat(QLocale::LongFormat))))
          << name << " " << settings.longTimeFormat;
      EXPECT_EQ(FormatDateTime("dddd ddd MMMM MMM", tm, settings),
                Utf8(locale.toString(moment, QStringLiteral("dddd ddd MMMM MMM"))))
          << name;
      ++compared;
    }
  }
  // More than 20 comparisons, so the skip cannot quietly leave the test with almost nothing
  // checked.
  EXPECT_GT(compared, 20);
}

}  // namespace lentix::test
