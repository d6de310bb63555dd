// Host worlds: rows padded as asked, pixels compared without their padding, sizes refused when
// the host's 32-bit row length cannot hold them.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "headless/World.h"

namespace {

using headless::Depth;
using headless::World;

// Each case pairs a depth with the bytes per pixel and the host format it must map to, both
// written out as literals so that the helpers are checked against independent numbers.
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
  // Five padding bytes leave rows of 33, 61 and 117 bytes at the three depths, so a row length
  // rounded up to an alignment would fail.
  World world(7, 3, depth.depth, 5);
  EXPECT_EQ(world.rowbytes(), static_cast<A_long>(7 * depth.pixel_size + 5));
  EXPECT_EQ(world.get()->width, 7);
  EXPECT_EQ(world.get()->height, 3);
  // Two rows are measured in bytes, which shows that stepping between rows includes the padding.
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
  // Four 8-byte pixels fill 32 bytes, so this writes exactly the six padding bytes of the first
  // row.
  std::memset(reinterpret_cast<char*>(padded.row<PF_Pixel16>(0)) + 32, 0x77, 6);
  EXPECT_TRUE(padded.SamePixels(plain));
  // The last pixel of the last row is changed, so a comparison that stops early would miss it.
  plain.row<PF_Pixel16>(1)[3].blue = 1;
  EXPECT_FALSE(padded.SamePixels(plain));
  // Both rows are 16 bytes long (4 × 4 and 2 × 8), and both worlds read zero, so the bytes alone
  // cannot tell them apart.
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
  // The row would need 268435455 × 16 = 4294967280 bytes, about twice INT_MAX.
  EXPECT_THROW(World(INT_MAX / 8, 1, Depth::k32), std::invalid_argument);
}

}  // namespace

TEST(PixelRecycler, HandsBackOnlyBlocksOfTheSizeAskedAndKeepsTheLatestFour) {
  headless::PixelRecycler recycler;
  EXPECT_EQ(recycler.Take(64), nullptr);
  // These addresses are kept only for comparison; ownership passes to the recycler.
  unsigned char* given[5];
  for (int i = 0; i < 5; ++i) {
    auto block = std::make_unique<unsigned char[]>(64);
    given[i] = block.get();
    recycler.Give(std::move(block), 64);
  }
  EXPECT_EQ(recycler.Take(32), nullptr);
  // Each taken block is freed at the end of its statement, so the next Take must reach an older
  // one.
  for (int i = 4; i >= 1; --i) {
    EXPECT_EQ(recycler.Take(64).get(), given[i]) << "the most recently given first";
  }
  EXPECT_EQ(recycler.Take(64), nullptr) << "the oldest was freed when the fifth came";
}

TEST(World, AWorldFromARecyclerKeepsTheLastPixelsAndFreshMemoryReadsZero) {
  auto recycler = std::make_shared<headless::PixelRecycler>();
  PF_PixelPtr memory = nullptr;
  {
    // The inner scope ends this world's life, which returns its block before the next world asks
    // for one.
    World fresh(3, 2, Depth::k8, recycler);
    EXPECT_TRUE(fresh.SamePixels(World(3, 2, Depth::k8)));
    fresh.row<PF_Pixel8>(1)[2].red = 9;
    memory = fresh.get()->data;
  }
  World again(3, 2, Depth::k8, recycler);
  EXPECT_EQ(again.get()->data, memory);
  EXPECT_EQ(again.row<PF_Pixel8>(1)[2].red, 9);
  // This world needs 48 bytes, against 24 for the earlier ones.
  World other_size(2, 3, Depth::k16, recycler);
  EXPECT_NE(other_size.get()->data, memory);
}
