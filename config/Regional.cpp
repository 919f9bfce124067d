#include "config/Regional.h"

#include <charconv>
#include <cstdlib>
#include <system_error>

namespace {

RegionalSettings& Installed() {
  static RegionalSettings settings;
  return settings;
}

// ---- decimal digits of a double ----

// A finite non-zero |value| as 15 significant decimal digits and the decimal exponent of the
// first: value = 0.d1...d15 * 10^(exponent + 1). Locale-independent (std::to_chars).
struct Digits {
  std::string digits;  // exactly 15 bytes '0'..'9', the first one not '0'
  int exponent = 0;
};

Digits DecimalDigits(double magnitude) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 14);
  // "d.dddddddddddddde+XX"
  Digits d;
  const char* p = buffer;
  const char* end = result.ptr;
  for (; p < end && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') {
      d.digits.push_back(*p);
    }
  }
  if (p < end) {
    ++p;  // 'e', then a sign and at least two digits
    if (p < end && *p == '+') {
      ++p;
    }
    std::from_chars(p, end, d.exponent);
  }
  return d;
}

// |value| * 10^decimals rounded to an integer (ties to even, judged on the 15-digit decimal form)
// as a decimal string without leading zeros ("0" for zero). `magnitude` is finite and >= 0.
std::string ScaledRounded(double magnitude, int decimals) {
  if (magnitude == 0) {
    return "0";
  }
  const Digits d = DecimalDigits(magnitude);
  const int drop = 14 - (d.exponent + decimals);  // digits below the last one kept
  std::string kept;
  if (drop <= 0) {
    kept = d.digits + std::string(static_cast<size_t>(-drop), '0');
    return kept;
  }
  if (drop > 15) {
    return "0";
  }
  kept = d.digits.substr(0, static_cast<size_t>(15 - drop));
  const std::string dropped = d.digits.substr(static_cast<size_t>(15 - drop));
  int comparison;  // dropped part against one half of the last kept place
  if (dropped[0] > '5') {
    comparison = 1;
  } else if (dropped[0] < '5') {
    comparison = -1;
  } else {
    comparison = dropped.find_first_not_of('0', 1) == std::string::npos ? 0 : 1;
  }
  const bool lastOdd = !kept.empty() && ((kept.back() - '0') % 2 == 1);
  if (comparison > 0 || (comparison == 0 && lastOdd)) {
    // add one unit in the last kept place
    size_t i = kept.size();
    while (i > 0) {
      --i;
      if (kept[i] == '9') {
        kept[i] = '0';
      } else {
        ++kept[i];
        break;
      }
      if (i == 0) {
        kept.insert(kept.begin(), '1');
        break;
      }
    }
    if (kept.empty()) {
      kept.push_back('1');
    }
  }
  const size_t first = kept.find_first_not_of('0');
  return first == std::string::npos ? "0" : kept.substr(first);
}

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
  if (index < 0 || static_cast<size_t>(index) >= N) {
    static const std::string empty;
    return empty;
  }
  return names[static_cast<size_t>(index)];
}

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
  while (at + n < pattern.size() && pattern[at + n] == pattern[at]) {
    ++n;
  }
  return n;
}

}  // namespace

const RegionalSettings& Regional() { return Installed(); }

void SetRegional(const RegionalSettings& settings) { Installed() = settings; }

ScopedRegional::ScopedRegional(const RegionalSettings& settings) : saved_(Regional()) {
  SetRegional(settings);
}

ScopedRegional::~ScopedRegional() { SetRegional(saved_); }

std::string FormatDateTime(std::string_view pattern, const std::tm& time,
                           const RegionalSettings& settings) {
  const bool twelveHour = PatternHasAmPm(pattern);
  std::string out;
  size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == '\'') {
      // literal text up to the closing quote; '' is one quote, inside or outside
      if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
        out.push_back('\'');
        i += 2;
        continue;
      }
      ++i;
      while (i < pattern.size()) {
        if (pattern[i] == '\'') {
          if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
            out.push_back('\'');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        out.push_back(pattern[i]);
        ++i;
      }
      continue;
    }
    const size_t run = RunLength(pattern, i);
    size_t used = 1;
    switch (c) {
      case 'd':
        used = run >= 4 ? 4 : run;
        if (used == 1) {
          out += std::to_string(time.tm_mday);
        } else if (used == 2) {
          out += TwoDigits(time.tm_mday);
        } else if (used == 3) {
          out += Name(settings.shortDayNames, time.tm_wday);
        } else {
          out += Name(settings.longDayNames, time.tm_wday);
        }
        break;
      case 'M':
        used = run >= 4 ? 4 : run;
        if (used == 1) {
          out += std::to_string(time.tm_mon + 1);
        } else if (used == 2) {
          out += TwoDigits(time.tm_mon + 1);
        } else if (used == 3) {
          out += Name(settings.shortMonthNames, time.tm_mon);
        } else {
          out += Name(settings.longMonthNames, time.tm_mon);
        }
        break;
      case 'y': {
        const long year = static_cast<long>(time.tm_year) + 1900;
        if (run >= 4) {
          used = 4;
          std::string digits = std::to_string(year < 0 ? -year : year);
          if (digits.size() < 4) {
            digits.insert(0, 4 - digits.size(), '0');
          }
          out += (year < 0 ? "-" : "") + digits;
        } else if (run >= 2) {
          used = 2;
          out += TwoDigits(static_cast<int>(year % 100));
        } else {
          out.push_back('y');
        }
        break;
      }
      case 'h':
      case 'H': {
        used = run >= 2 ? 2 : 1;
        int hour = time.tm_hour;
        if (c == 'h' && twelveHour) {
          hour %= 12;
          if (hour == 0) {
            hour = 12;
          }
        }
        out += used == 2 ? TwoDigits(hour) : std::to_string(hour);
        break;
      }
      case 'm':
        used = run >= 2 ? 2 : 1;
        out += used == 2 ? TwoDigits(time.tm_min) : std::to_string(time.tm_min);
        break;
      case 's':
        used = run >= 2 ? 2 : 1;
        out += used == 2 ? TwoDigits(time.tm_sec) : std::to_string(time.tm_sec);
        break;
      case 'z':
        used = run >= 3 ? 3 : run;
        out += used == 3 ? "000" : "0";
        break;
      case 'A':
      case 'a': {
        used = 1;
        if (i + 1 < pattern.size() && (pattern[i + 1] == 'P' || pattern[i + 1] == 'p')) {
          used = 2;
        }
        std::string text = time.tm_hour < 12 ? settings.amText : settings.pmText;
        for (char& ch : text) {
          if (c == 'A' && ch >= 'a' && ch <= 'z') {
            ch = static_cast<char>(ch - 'a' + 'A');
          } else if (c == 'a' && ch >= 'A' && ch <= 'Z') {
            ch = static_cast<char>(ch - 'A' + 'a');
          }
        }
        out += text;
        break;
      }
      case 't': {
        used = run >= 4 ? 4 : run;
        char zone[64];
        std::tm copy = time;
        const size_t n = std::strftime(zone, sizeof zone, "%Z", &copy);
        out.append(zone, n);
        break;
      }
      default:
        out.push_back(c);
        break;
    }
    i += used;
  }
  return out;
}

std::string FormatShortDate(const std::tm& time) {
  return FormatDateTime(Regional().shortDateFormat, time);
}

std::string FormatLongTime(const std::tm& time) {
  return FormatDateTime(Regional().longTimeFormat, time);
}

double RoundHalfEven(double value) {
  if (!(value == value) || value - value != 0) {  // NaN or infinite
    return value;
  }
  const double magnitude = value < 0 ? -value : value;
  if (magnitude >= 4503599627370496.0) {  // 2^52: already an integer
    return value;
  }
  const std::string n = ScaledRounded(magnitude, 0);
  double result = 0;
  std::from_chars(n.data(), n.data() + n.size(), result);
  return value < 0 ? -result : result;
}

std::string FormatFixed1(double value) {
  if (value != value) {
    return "NAN";
  }
  if (value - value != 0) {
    return value < 0 ? "-INF" : "INF";
  }
  const bool negative = value < 0;
  std::string n = ScaledRounded(negative ? -value : value, 1);
  if (n.size() < 2) {
    n.insert(0, 2 - n.size(), '0');
  }
  std::string text = (negative && n != "00") ? "-" : "";
  text += n.substr(0, n.size() - 1);
  text += Regional().decimalSeparator;
  text += n.back();
  return text;
}

std::string FormatNumber(double value) {
  if (value != value) {
    return "NAN";
  }
  if (value - value != 0) {
    return value < 0 ? "-INF" : "INF";
  }
  if (value == 0) {
    return "0";
  }
  const std::string& separator = Regional().decimalSeparator;
  const bool negative = value < 0;
  const Digits d = DecimalDigits(negative ? -value : value);
  std::string digits = d.digits;
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
  }
  std::string text = negative ? "-" : "";
  const int e = d.exponent;
  if (e < -5 || e >= 15) {
    text += digits[0];
    if (digits.size() > 1) {
      text += separator;
      text.append(digits, 1);
    }
    text += 'E';
    text += std::to_string(e);
    return text;
  }
  if (e >= 0) {
    const size_t integerDigits = static_cast<size_t>(e) + 1;
    if (digits.size() <= integerDigits) {
      text += digits;
      text.append(integerDigits - digits.size(), '0');
    } else {
      text.append(digits, 0, integerDigits);
      text += separator;
      text.append(digits, integerDigits);
    }
  } else {
    text += '0';
    text += separator;
    text.append(static_cast<size_t>(-e - 1), '0');
    text += digits;
  }
  return text;
}

std::optional<double> ParseNumber(std::string_view text) {
  const RegionalSettings& regional = Regional();
  std::string s(text);
  if (!regional.thousandSeparator.empty()) {
    std::string removed;
    removed.reserve(s.size());
    size_t at = 0;
    while (true) {
      const size_t found = s.find(regional.thousandSeparator, at);
      if (found == std::string::npos) {
        removed.append(s, at);
        break;
      }
      removed.append(s, at, found - at);
      at = found + regional.thousandSeparator.size();
    }
    s = std::move(removed);
  }
  if (!regional.decimalSeparator.empty()) {
    const size_t found = s.find(regional.decimalSeparator);
    if (found != std::string::npos) {
      std::string replaced;
      replaced.reserve(s.size());
      replaced.append(s, 0, found);
      replaced.push_back('.');
      replaced.append(s, found + regional.decimalSeparator.size());
      s = std::move(replaced);
    }
  }
  // The grammar: [+-] digits [. digits] [(e|E) [+-] digits], at least one mantissa digit.
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  const size_t mantissaStart = i;
  size_t mantissaDigits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    ++i;
    ++mantissaDigits;
  }
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      ++i;
      ++mantissaDigits;
    }
  }
  if (mantissaDigits == 0) {
    return std::nullopt;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      ++i;
    }
    size_t exponentDigits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      ++i;
      ++exponentDigits;
    }
    if (exponentDigits == 0) {
      return std::nullopt;
    }
  }
  if (i != s.size()) {
    return std::nullopt;
  }
  double value = 0;
  const char* first = s.data() + mantissaStart;
  const char* last = s.data() + s.size();
  const auto result = std::from_chars(first, last, value, std::chars_format::general);
  if (result.ec != std::errc() || result.ptr != last) {
    return std::nullopt;
  }
  return negative ? -value : value;
}
