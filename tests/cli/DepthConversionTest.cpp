// Pixel values between files and the host's worlds, above all the 16-bit scale change.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "files/DepthConversion.h"

namespace pelliwog {
namespace {

// Goes through the normalised value as a file read would: 32768 / 65535 * 32768 is 16384.25, which
// rounds to 16384.
std::uint16_t World16FromFile16(std::uint16_t file) {
  return World16FromNormalised(file / FileFullScale(StoredType::kUint16));
}

// One world step is almost two file steps, so rounding to a file value moves the world value by
// about a quarter step at most and rounding back recovers it. The reverse cannot hold, as file
// values 1 and 2 both give world value 1.
TEST(DepthConversion, EveryWorld16ValueSurvivesAFileRoundTrip) {
  for (std::uint32_t world = 0; world <= 32768; ++world) {
    const auto value = static_cast<std::uint16_t>(world);
    ASSERT_EQ(World16FromFile16(File16FromWorld16(value)), value) << "world value " << world;
  }
}

struct Pair {
  std::uint16_t from;
  std::uint16_t to;
};

class File16FromWorld : public testing::TestWithParam<Pair> {};

TEST_P(File16FromWorld, RoundsToNearest) {
  EXPECT_EQ(File16FromWorld16(GetParam().from), GetParam().to);
}

// The exact products show the rounding: 1 * 65535 / 32768 is 1.99997 and gives 2, while 16384
// gives 32767.5. Test names come from the from value, so each may appear only once.
INSTANTIATE_TEST_SUITE_P(
    Values, File16FromWorld,
    testing::Values(Pair{0, 0}, Pair{1, 2}, Pair{16384, 32768} /* the one tie, rounded up */,
                    Pair{32767, 65533}, Pair{32768, 65535},
                    Pair{32769, 65535} /* beyond full scale */, Pair{65535, 65535}),
    [](const auto& info) { return "World" + std::to_string(info.param.from); });

class World16FromFile : public testing::TestWithParam<Pair> {};

TEST_P(World16FromFile, RoundsToNearest) {
  EXPECT_EQ(World16FromFile16(GetParam().from), GetParam().to);
}

// File values 1 and 65534 lie closest to a rounding edge: they scale to 0.500008 and 32767.49999,
// so one rounds up and the other down.
INSTANTIATE_TEST_SUITE_P(Values, World16FromFile,
                         testing::Values(Pair{0, 0}, Pair{1, 1}, Pair{2, 1}, Pair{3, 2},
                                         Pair{32768, 16384}, Pair{65534, 32767}, Pair{65533, 32767},
                                         Pair{65535, 32768}),
                         [](const auto& info) { return "File" + std::to_string(info.param.from); });

TEST(DepthConversion, EightBitFilesPassUnchangedIntoEightBitWorlds) {
  for (int file = 0; file <= 255; ++file) {
    ASSERT_EQ(World8FromNormalised(file / FileFullScale(StoredType::kUint8)), file);
  }
}

TEST(DepthConversion, IntegerWorldsSaturateOnlyAtTheirTypeLimits) {
  // A map coordinate of 1.5 is a legal 16-bit world value: full scale is 32768, not 65535.
  EXPECT_EQ(World16FromNormalised(1.5), 49152);
  // 2.5 * 32768 is 81920, beyond what 16 bits hold, so it must clamp and not wrap.
  EXPECT_EQ(World16FromNormalised(2.5), 65535);
  EXPECT_EQ(World16FromNormalised(-0.25), 0);
  EXPECT_EQ(World8FromNormalised(1.5), 255);
  // Casting NaN to an integer is undefined in C++, so the conversion has to settle it before the
  // cast; zero is the agreed result.
  EXPECT_EQ(World8FromNormalised(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(World16FromNormalised(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(DepthConversion, FloatWorldsKeepEveryValue) {
  for (float value : {1.5f, -3.0f, 1e-30f, 65504.0f, 0.1f}) {
    EXPECT_EQ(World32FromNormalised(value / FileFullScale(StoredType::kFloat)), value);
  }
  // NaN never equals itself, so EXPECT_EQ could not check this. Unlike the integer worlds, a float
  // world keeps it.
  EXPECT_TRUE(std::isnan(World32FromNormalised(std::numeric_limits<double>::quiet_NaN())));
}

TEST(DepthConversion, OtherDepthsMeetAtFullScale) {
  EXPECT_EQ(World16FromNormalised(255 / FileFullScale(StoredType::kUint8)), 32768);
  // 128 / 255 is a little over one half, so the result is 16448 (from 16448.25) and not 16384.
  EXPECT_EQ(World16FromNormalised(128 / FileFullScale(StoredType::kUint8)), 16448);
  EXPECT_EQ(World8FromNormalised(65535 / FileFullScale(StoredType::kUint16)), 255);
  EXPECT_EQ(World32FromNormalised(65535 / FileFullScale(StoredType::kUint16)), 1.0f);
  EXPECT_EQ(World32FromNormalised(51 / FileFullScale(StoredType::kUint8)), 0.2f);
}

}  // namespace
}  // namespace pelliwog
