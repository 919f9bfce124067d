#include <gtest/gtest.h>

#include "feeds/DownloadFigures.h"

namespace lentix::test {

namespace {

TEST(DownloadFigures, ProgressMaximumIsTenPercentAboveTheLengthTiesToEven) {
  struct Case {
    const char* header;
    int maximum;
  } const cases[] = {
      {"1000", 1100},
      {"15", 16},  // 16.5 goes to the even neighbour
      {"25", 28},
      {"5", 6},  // 27.5 → 28, 5.5 → 6
      {"0", 0},
      {"", 2000},  // no header
      {"abc", 2000},
      {"12x", 2000},                // not an integer
      {"99999999999", 2147483647},  // beyond the bar's range: full range
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgressMaximum(ContentLengthValue(c.header)), c.maximum) << '"' << c.header << '"';
  }
}

TEST(DownloadFigures, TrailerIsReadOnlyInsideTheReceivedBytes) {
  const std::string reply = std::string("xxxx") + "\x10\x20\x30\x40";
  EXPECT_EQ(GzipTrailerSize(reply, 8), 0x40302010u);
  EXPECT_EQ(GzipTrailerSize(reply, 6), 0x2010'7878u);  // the header's length fixes the place
  EXPECT_EQ(GzipTrailerSize(reply, 9), 0u);            // one byte short: not received
  EXPECT_EQ(GzipTrailerSize(reply, 3), 0u);            // shorter than a trailer
  EXPECT_EQ(GzipTrailerSize("", 0), 0u);
}

}  // namespace

}  // namespace lentix::test
