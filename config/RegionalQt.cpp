/*
 * Reads a QLocale into the RegionalSettings that the Qt-free formatter uses, turning each Qt text
 * into a UTF-8 std::string. The separators, the short date format, the long time format and the
 * AM/PM texts replace the RegionalSettings defaults only when the locale gives a non-empty text.
 * The day and month names are copied as the locale gives them, empty or not.
 */
#include "config/RegionalQt.h"

#include <QLocale>

namespace lentix {

namespace {

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

RegionalSettings RegionalFromSystemLocale() { return RegionalFromLocale(QLocale::system()); }

RegionalSettings RegionalFromLocale(const QLocale& locale) {
  RegionalSettings settings;
  if (!locale.decimalPoint().isEmpty()) {
    settings.decimalSeparator = Utf8(locale.decimalPoint());
  }
  if (!locale.groupSeparator().isEmpty()) {
    settings.thousandSeparator = Utf8(locale.groupSeparator());
  }
  const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
  if (!shortDate.isEmpty()) {
    settings.shortDateFormat = Utf8(shortDate);
  }
  const QString longTime = locale.timeFormat(QLocale::LongFormat);
  if (!longTime.isEmpty()) {
    settings.longTimeFormat = Utf8(longTime);
  }
  for (int day = 0; day < 7; ++day) {
    // Worked example: index 0 takes Qt's day 7 (Sunday), index 1 takes Qt's 1 (Monday), and index
    // 6 takes Qt's 6 (Saturday).
    const int qtDay = day == 0 ? 7 : day;  // Qt: 1 = Monday ... 7 = Sunday; tm_wday: 0 = Sunday
    settings.shortDayNames[static_cast<size_t>(day)] =
        Utf8(locale.dayName(qtDay, QLocale::ShortFormat));
    settings.longDayNames[static_cast<size_t>(day)] =
        Utf8(locale.dayName(qtDay, QLocale::LongFormat));
  }
  for (int month = 0; month < 12; ++month) {
    settings.shortMonthNames[static_cast<size_t>(month)] =
        Utf8(locale.monthName(month + 1, QLocale::ShortFormat));
    settings.longMonthNames[static_cast<size_t>(month)] =
        Utf8(locale.monthName(month + 1, QLocale::LongFormat));
  }
  if (!locale.amText().isEmpty()) {
    settings.amText = Utf8(locale.amText());
  }
  if (!locale.pmText().isEmpty()) {
    settings.pmText = Utf8(locale.pmText());
  }
  return settings;
}

}  // namespace lentix
