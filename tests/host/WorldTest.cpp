// Host worlds: rows padded as asked, pixels compared without their padding, sizes refused when
// the host's 32-bit row length cannot hold them.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <stdexcept>

#include "headless/World.h"

namespace {

using headless::Depth;
using headless::World;

struct DepthCase {
  Depth depth;
  std::size_t pixel_size;
  PF_PixelFormat format;
};

class WorldAtDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(WorldAtDepth, RowsHoldTheWidthPlusThePadding) {
  const DepthCase& depth = GetParam();
  EXPECT_EQ(headless::PixelSize(depth.depth), depth.pixel_size);
  EXPECT_EQ(headless::PixelFormatOf(depth.depth), depth.format);
  World world(7, 3, depth.depth, 5);
  EXPECT_EQ(world.rowbytes(), static_cast<A_long>(7 * depth.pixel_size + 5));
  EXPECT_EQ(world.get()->width, 7);
  EXPECT_EQ(world.get()->height, 3);
  EXPECT_EQ(reinterpret_cast<unsigned char*>(world.row<char>(2)) -
                reinterpret_cast<unsigned char*>(world.get()->data),
            2 * world.rowbytes());
}

INSTANTIATE_TEST_SUITE_P(Host, WorldAtDepth,
                         ::testing::Values(DepthCase{Depth::k8, 4, PF_PixelFormat_ARGB32},
                                           DepthCase{Depth::k16, 8, PF_PixelFormat_ARGB64},
                                           DepthCase{Depth::k32, 16, PF_PixelFormat_ARGB128}),
                         [](const auto& info) {
                           return "Depth" + std::to_string(static_cast<int>(info.param.depth));
                         });

TEST(World, SamePixelsIgnoresPaddingButNotPixelsDepthOrSize) {
  World padded(4, 2, Depth::k16, 6);
  World plain(4, 2, Depth::k16);
  std::memset(reinterpret_cast<char*>(padded.row<PF_Pixel16>(0)) + 32, 0x77, 6);
  EXPECT_TRUE(padded.SamePixels(plain));
  plain.row<PF_Pixel16>(1)[3].blue = 1;
  EXPECT_FALSE(padded.SamePixels(plain));
  EXPECT_FALSE(World(4, 2, Depth::k8).SamePixels(World(2, 2, Depth::k16)));
  EXPECT_FALSE(World(4, 2, Depth::k8).SamePixels(World(4, 3, Depth::k8)));
}

TEST(World, AnEmptyWorldHasNoPixels) {
  World empty(0, 5, Depth::k32);
  EXPECT_EQ(empty.get()->data, nullptr);
  EXPECT_TRUE(empty.SamePixels(World(0, 5, Depth::k32)));
}

TEST(World, SizesTheHostCannotDescribeAreRefused) {
  EXPECT_THROW(World(-1, 4, Depth::k8), std::invalid_argument);
  EXPECT_THROW(World(4, -1, Depth::k8), std::invalid_argument);
  EXPECT_THROW(World(4, 4, Depth::k8, -2), std::invalid_argument);
  EXPECT_THROW(World(INT_MAX / 8, 1, Depth::k32), std::invalid_argument);
}

}  // namespace
