#pragma once
#include <cstdint>
#include <string>

namespace lentix {

// The savings report after a download: "Kb " + received KB + "/" + full KB, and when costPerKb is
// positive " cost " + the cost of each, every cost taken on its KB figure rounded to one decimal.
// Figures have one decimal with the regional separator, ties to even.
// SavingsText(5120, 20480, 0.02) == "Kb 5.0/20.0 cost 0.1/0.4".
std::string SavingsText(std::int64_t receivedBytes, std::uint64_t fullSize, double costPerKb);

}  // namespace lentix
