// The progress bar's figures (frames done, rate and time left) and the list of failed frames.
#include <gtest/gtest.h>

#include "runs/Progress.h"
#include "sequences/FrameList.h"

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

TEST(FrameList, ListsAFewFramesWholeAndCountsTheRest) {
  EXPECT_EQ(FrameList({1003}), "1003");
  EXPECT_EQ(FrameList({1003, 1007}), "1003, 1007");
  EXPECT_EQ(FrameList({1, 2, 3, 4, 5}), "1, 2, 3, 4, 5");
  EXPECT_EQ(FrameList({1, 2, 3, 4, 5, 6, 9}), "1, 2, 3, 4, 5 and 2 more");
}

}  // namespace
}  // namespace pelliwog
