// The progress bar's figures: frames done, rate and time left.
#include <gtest/gtest.h>

#include "sequences/Progress.h"

namespace pelliwog {
namespace {

TEST(ProgressBar, ShowsNoRateBeforeTheFirstFrame) {
  EXPECT_EQ(ProgressBar(0, 10, 0.0), "[                              ] 0/10 frames");
}

TEST(ProgressBar, ShowsRateAndTimeLeft) {
  EXPECT_EQ(ProgressBar(5, 10, 2.0),
            "[###############               ] 5/10 frames  2.50 frames/s  0:02 left");
}

TEST(ProgressBar, CarriesSixtySecondsIntoAMinute) {
  EXPECT_NE(ProgressBar(1, 61, 0.9999).find("  1:00 left"), std::string::npos);
  EXPECT_NE(ProgressBar(1, 200, 1.0).find("  3:19 left"), std::string::npos);
}

}  // namespace
}  // namespace pelliwog
