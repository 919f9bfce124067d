#include <gtest/gtest.h>

#include <string>

#include "config/Regional.h"
#include "feeds/Savings.h"

namespace lentix::test {

namespace {

TEST(SavingsText, FiguresAndCosts) {
  struct Case {
    std::int64_t received;
    std::uint64_t full;
    double cost;
    const char* text;
  };
  const Case cases[] = {
      {5120, 20480, 0.02, "Kb 5.0/20.0 cost 0.1/0.4"},
      {5120, 20480, 0, "Kb 5.0/20.0"},
      {5120, 20480, -1, "Kb 5.0/20.0"},
      {0, 0, 0.5, "Kb 0.0/0.0 cost 0.0/0.0"},
      // Each cost is taken on its KB figure rounded to one decimal: 1587 bytes = 1.5498 KB shows
      // as 1.5, so at 10 per KB it costs 15.0, not 15.5.
      {1587, 1587, 10, "Kb 1.5/1.5 cost 15.0/15.0"},
      // 256 bytes = 0.25 KB and 768 bytes = 0.75 KB: ties go to the even digit.
      {256, 768, 1, "Kb 0.2/0.8 cost 0.2/0.8"},
      {1024LL * 1024 * 1024 * 8, 1ULL << 40, 0, "Kb 8388608.0/1073741824.0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SavingsText(c.received, c.full, c.cost), c.text) << c.text;
  }
}

TEST(SavingsText, UsesTheRegionalDecimalSeparatorOnly) {
  RegionalSettings settings;
  settings.decimalSeparator = ",";
  settings.thousandSeparator = ".";
  ScopedRegional regional(settings);
  EXPECT_EQ(SavingsText(5120, 20480, 0.02), "Kb 5,0/20,0 cost 0,1/0,4");
  EXPECT_EQ(SavingsText(2048000, 2048000, 0), "Kb 2000,0/2000,0");
}

}  // namespace

}  // namespace lentix::test
