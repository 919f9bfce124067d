/*
 * Keeps the regional settings in force in one static, read through Regional and replaced by
 * SetRegional or, for a scope, ScopedRegional. Number output starts from DecimalDigits, which
 * reduces a positive double to 15 significant decimal digits and an exponent. ScaledRounded rounds
 * that digit string to a given number of decimals, ties to even, and RoundHalfEven and
 * FormatFixed1 build on it, while FormatNumber lays out the digits itself. ParseNumber turns the
 * regional separators into plain ASCII form and checks a strict grammar before handing the text to
 * from_chars.
 */
#include "config/Regional.h"

#include <charconv>
#include <cstdlib>
#include <system_error>

namespace lentix {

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

// Scientific form with 14 decimals gives 15 significant digits: 16.5 becomes
// "1.65000000000000e+01", so digits "165000000000000" and exponent 1. The '+' is skipped because
// from_chars for an int rejects it, while a '-' is read as part of the number.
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
  // For 16.5 with 0 decimals, drop = 14 - 1 = 13: kept "16", dropped "5000000000000", a tie, and 6
  // is even, so the result is "16"; 17.5 ties on an odd 7 and becomes "18".
  const int drop = 14 - (d.exponent + decimals);  // digits below the last one kept
  std::string kept;
  // No digits fall below the kept place, so zeros are appended instead: 1e20 with 0 decimals has
  // drop -6 and gives 15 digits followed by 6 zeros.
  if (drop <= 0) {
    kept = d.digits + std::string(static_cast<size_t>(-drop), '0');
    return kept;
  }
  // Dropping more than 15 digits means the value is under half a unit of the kept place, e.g.
  // 0.001 with 1 decimal (drop 16). At exactly 15, kept is empty and the first dropped digit
  // decides: 0.05 is a tie and gives "0", while 0.06 rounds up to "1".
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
    // A '5' followed only by zeros is an exact tie; any non-zero later digit puts the dropped part
    // above half.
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
    // An empty kept part that rounds up stands for one unit of the last place.
    if (kept.empty()) {
      kept.push_back('1');
    }
  }
  const size_t first = kept.find_first_not_of('0');
  // The npos case is an empty kept part that did not round up, which is zero.
  return first == std::string::npos ? "0" : kept.substr(first);
}

}  // namespace

const RegionalSettings& Regional() { return Installed(); }

void SetRegional(const RegionalSettings& settings) { Installed() = settings; }

ScopedRegional::ScopedRegional(const RegionalSettings& settings) : saved_(Regional()) {
  SetRegional(settings);
}

ScopedRegional::~ScopedRegional() { SetRegional(saved_); }

std::string FormatShortDate(const std::tm& time) {
  return FormatDateTime(Regional().shortDateFormat, time);
}

std::string FormatLongTime(const std::tm& time) {
  return FormatDateTime(Regional().longTimeFormat, time);
}

double RoundHalfEven(double value) {
  // x == x is false only for NaN, and x - x is NaN rather than 0 only for infinities.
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
  // The sign is restored after rounding the magnitude: -2.5 gives -2, and -0.4 gives -0.0.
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
  // The value is scaled by ten: 0.25 gives "2", padded to "02", then written "0" + separator +
  // "2".
  std::string n = ScaledRounded(negative ? -value : value, 1);
  if (n.size() < 2) {
    n.insert(0, 2 - n.size(), '0');
  }
  // "00" means the value rounded to zero, so -0.04 is written "0.0" without a sign.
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
  // Trailing zeros are trimmed, but at least one digit always remains.
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
  }
  std::string text = negative ? "-" : "";
  const int e = d.exponent;
  // e < -5 covers magnitudes below 0.00001 (1.5e-6 gives "1.5E-6"); e >= 15 covers 16 or more
  // integer digits (1e15 gives "1E15").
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
    // 1500 has digits "15" and 4 integer places, so two zeros are appended; 1234.5 is split as
    // "1234", separator, "5"; 0.00015 (e = -4) becomes "0" + separator + "000" + "15".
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
  // Thousands separators are removed before the decimal one is replaced: with thousands "." and
  // decimal ",", "1.234,5" becomes "1234,5" and then "1234.5".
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
  // Only the first decimal separator is replaced; a second one is left in place and fails the
  // grammar below.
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
  // The sign is consumed here and reapplied at the end because from_chars rejects a leading '+';
  // parsing starts after it.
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
    // An exponent marker without digits, as in "1e" or "1e+", does not parse.
    if (exponentDigits == 0) {
      return std::nullopt;
    }
  }
  // Any byte left over, such as a blank or a letter, rejects the whole text.
  if (i != s.size()) {
    return std::nullopt;
  }
  double value = 0;
  const char* first = s.data() + mantissaStart;
  const char* last = s.data() + s.size();
  const auto result = std::from_chars(first, last, value, std::chars_format::general);
  // from_chars reports result_out_of_range for a value beyond the range of double, which lands
  // here and gives nullopt.
  if (result.ec != std::errc() || result.ptr != last) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace lentix
