#include "config/StrToFloat.h"

#include <stdexcept>
#include <string>

#include "config/Regional.h"

namespace lentix {

namespace {

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') {
    text.remove_prefix(1);
  }
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

double StrToFloat(std::string_view text) {
  const RegionalSettings& regional = Regional();
  const auto invalid = [&] {
    // Appended piece by piece: GCC 12 at -O3 warns falsely about operator+ on a literal here.
    std::string message = "\"";
    message.append(text).append("\" is an invalid float");
    return std::invalid_argument(message);
  };
  const std::string_view trimmed = TrimBlanks(text);
  if (!regional.thousandSeparator.empty() &&
      regional.thousandSeparator != regional.decimalSeparator &&
      trimmed.find(regional.thousandSeparator) != std::string_view::npos) {
    throw invalid();
  }
  if (regional.decimalSeparator != "." && trimmed.find('.') != std::string_view::npos) {
    throw invalid();
  }
  // What is left holds no thousands separator: the settings file's number rule reads it.
  const std::optional<double> value = ParseNumber(trimmed);
  if (!value) {
    throw invalid();
  }
  return *value;
}

}  // namespace lentix
