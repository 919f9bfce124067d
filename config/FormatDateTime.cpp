// Dates and times in Qt's pattern notation, without Qt.
#include <array>
#include <ctime>
#include <string>
#include <string_view>

#include "config/Regional.h"

namespace lentix {

namespace {

// Keeps the last two digits of the magnitude: 2024 gives "24", and -7 gives "07".
std::string TwoDigits(int value) {
  if (value < 0) {
    value = -value;
  }
  value %= 100;
  std::string text(2, '0');
  text[0] = static_cast<char>('0' + value / 10);
  text[1] = static_cast<char>('0' + value % 10);
  return text;
}

template <size_t N>
const std::string& Name(const std::array<std::string, N>& names, int index) {
  // An index outside the table, such as a negative tm_wday, gives an empty name instead of an
  // out-of-range read.
  if (index < 0 || static_cast<size_t>(index) >= N) {
    static const std::string kEmpty;
    return kEmpty;
  }
  return names[static_cast<size_t>(index)];
}

// Any unquoted a or A anywhere in the pattern switches every h field to the 12-hour clock, even an
// h that comes before the marker.
bool PatternHasAmPm(std::string_view pattern) {
  bool quoted = false;
  for (char c : pattern) {
    if (c == '\'') {
      quoted = !quoted;
    } else if (!quoted && (c == 'a' || c == 'A')) {
      return true;
    }
  }
  return false;
}

size_t RunLength(std::string_view pattern, size_t at) {
  size_t n = 1;
  // Counts equal characters starting at `at`: "MMMM" at 0 gives 4, and "Md" at 0 gives 1.
  while (at + n < pattern.size() && pattern[at + n] == pattern[at]) {
    ++n;
  }
  return n;
}

// Quoted literal text starting at pattern[at] == '\''; '' is one quote, inside or outside.
// Appends it and returns how many pattern characters it took.
size_t AppendQuoted(std::string_view pattern, size_t at, std::string& out) {
  size_t i = at + 1;
  if (i < pattern.size() && pattern[i] == '\'') {
    out.push_back('\'');
    return 2;
  }
  while (i < pattern.size()) {
    if (pattern[i] == '\'') {
      if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
        out.push_back('\'');
        i += 2;
        continue;
      }
      return i + 1 - at;
    }
    out.push_back(pattern[i]);
    ++i;
  }
  // An unterminated quote takes the rest of the pattern as literal text.
  return i - at;
}

// d/M fields: 1 the number, 2 two digits, 3 the short name, 4 or more the long name.
template <size_t N>
size_t AppendNumberOrName(size_t run, int number, const std::array<std::string, N>& shortNames,
                          const std::array<std::string, N>& longNames, int nameIndex,
                          std::string& out) {
  // Runs longer than four use four characters, and the rest start a new field: "ddddd" gives the
  // long day name followed by the day number.
  const size_t used = run >= 4 ? 4 : run;
  if (used == 1) {
    out += std::to_string(number);
  } else if (used == 2) {
    out += TwoDigits(number);
  } else {
    out += Name(used == 3 ? shortNames : longNames, nameIndex);
  }
  return used;
}

// h/H/m/s fields: 1 the number, 2 or more two digits.
size_t AppendNumber(size_t run, int number, std::string& out) {
  out += run >= 2 ? TwoDigits(number) : std::to_string(number);
  // Longer runs split the same way: "hhh" gives two digits followed by one unpadded number.
  return run >= 2 ? 2 : 1;
}

size_t AppendYear(size_t run, const std::tm& time, std::string& out) {
  // tm_year counts from 1900; long keeps the addition from overflowing int.
  const long year = static_cast<long>(time.tm_year) + 1900;
  // At least four digits, with the sign in front: year 33 gives "0033", and year -5 gives "-0005".
  if (run >= 4) {
    std::string digits = std::to_string(year < 0 ? -year : year);
    if (digits.size() < 4) {
      digits.insert(0, 4 - digits.size(), '0');
    }
    out += (year < 0 ? "-" : "") + digits;
    return 4;
  }
  if (run >= 2) {
    out += TwoDigits(static_cast<int>(year % 100));
    return 2;
  }
  // A single y is not a field and is written out as the letter itself.
  out.push_back('y');
  return 1;
}

// "a"/"A", or "ap"/"AP": the regional AM or PM text in the letter's case.
size_t AppendAmPm(std::string_view pattern, size_t at, const std::tm& time,
                  const RegionalSettings& settings, std::string& out) {
  const char c = pattern[at];
  // In "ap" or "AP" the second letter is consumed whatever its case; only the first letter decides
  // the case of the text.
  const size_t used =
      at + 1 < pattern.size() && (pattern[at + 1] == 'P' || pattern[at + 1] == 'p') ? 2 : 1;
  // Only ASCII letters of the regional text change case; other bytes pass through.
  std::string text = time.tm_hour < 12 ? settings.amText : settings.pmText;
  for (char& ch : text) {
    if (c == 'A' && ch >= 'a' && ch <= 'z') {
      ch = static_cast<char>(ch - 'a' + 'A');
    } else if (c == 'a' && ch >= 'A' && ch <= 'Z') {
      ch = static_cast<char>(ch - 'A' + 'a');
    }
  }
  out += text;
  return used;
}

size_t AppendZone(size_t run, const std::tm& time, std::string& out) {
  char zone[64];
  std::tm copy = time;
  // strftime returns 0 when the zone name does not fit, and then nothing is appended; runs of more
  // than four t split like the other fields.
  const size_t n = std::strftime(zone, sizeof zone, "%Z", &copy);
  out.append(zone, n);
  return run >= 4 ? 4 : run;
}

// One field of the pattern at `at`; returns how many pattern characters it took.
size_t AppendField(std::string_view pattern, size_t at, bool twelveHour, const std::tm& time,
                   const RegionalSettings& settings, std::string& out) {
  const char c = pattern[at];
  const size_t run = RunLength(pattern, at);
  switch (c) {
    case '\'':
      return AppendQuoted(pattern, at, out);
    case 'd':
      return AppendNumberOrName(run, time.tm_mday, settings.shortDayNames, settings.longDayNames,
                                time.tm_wday, out);
    case 'M':
      return AppendNumberOrName(run, time.tm_mon + 1, settings.shortMonthNames,
                                settings.longMonthNames, time.tm_mon, out);
    case 'y':
      return AppendYear(run, time, out);
    case 'h':
    case 'H': {
      int hour = time.tm_hour;
      if (c == 'h' && twelveHour) {
        hour %= 12;
        if (hour == 0) {
          hour = 12;
        }
      }
      return AppendNumber(run, hour, out);
    }
    case 'm':
      return AppendNumber(run, time.tm_min, out);
    case 's':
      return AppendNumber(run, time.tm_sec, out);
    case 'z': {
      // std::tm holds no milliseconds, so "zzz" gives "000", while "z" and "zz" give "0".
      const size_t used = run >= 3 ? 3 : run;
      out += used == 3 ? "000" : "0";
      return used;
    }
    case 'A':
    case 'a':
      return AppendAmPm(pattern, at, time, settings, out);
    case 't':
      return AppendZone(run, time, out);
    // Any other character, including letters that are not fields, is copied as it is.
    default:
      out.push_back(c);
      return 1;
  }
}

}  // namespace

std::string FormatDateTime(std::string_view pattern, const std::tm& time,
                           const RegionalSettings& settings) {
  const bool twelveHour = PatternHasAmPm(pattern);
  std::string out;
  // Every field takes at least one pattern character, so the loop always advances.
  for (size_t i = 0; i < pattern.size();) {
    i += AppendField(pattern, i, twelveHour, time, settings, out);
  }
  return out;
}

}  // namespace lentix
