#include "feeds/Savings.h"

#include "config/Regional.h"

namespace lentix {

namespace {
double Kilobytes(double bytes) { return bytes / 1024; }
// The cost of a KB figure taken as shown, rounded to one decimal.
std::string Cost(double costPerKb, double bytes) {
  return FormatFixed1(costPerKb * RoundHalfEven(10 * Kilobytes(bytes)) / 10);
}
}  // namespace

std::string SavingsText(std::int64_t receivedBytes, std::uint64_t fullSize, double costPerKb) {
  double received = static_cast<double>(receivedBytes);
  double full = static_cast<double>(fullSize);
  std::string text =
      "Kb " + FormatFixed1(Kilobytes(received)) + "/" + FormatFixed1(Kilobytes(full));
  if (costPerKb > 0) {
    text += " cost " + Cost(costPerKb, received) + "/" + Cost(costPerKb, full);
  }
  return text;
}

}  // namespace lentix
