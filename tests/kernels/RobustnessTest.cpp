// Random maps full of hostile values (NaN, ±infinity, ±1e10, 16-bit values above full scale) over
// degenerate inputs (1 × 1, 1 × N, N × 1, 0 × N) and positions outside the map. Meant for the
// sanitizer build: every read stays inside a world and no conversion is undefined. Each call must
// also keep the contract: return 0, black outside the map, and a nearest-neighbour or bilinear
// result that stays within what the input holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "PixelFunctions.h"
#include "TestWorld.h"

namespace kernel_test {
namespace {

constexpr int kPixelsPerDepth = 3000;
constexpr std::array<std::array<A_long, 2>, 7> kInputSizes = {
    {{1, 1}, {1, 5}, {5, 1}, {0, 5}, {5, 0}, {7, 4}, {2, 3}}};

class Hostile {
 public:
  explicit Hostile(std::uint32_t seed) : random_(seed) {}

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  float Coordinate() {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float special[] = {
        std::numeric_limits<float>::quiet_NaN(), kInf,  -kInf,       1e10f, -1e10f,
        std::numeric_limits<float>::max(),       -0.0f, 0.49999997f, 1.0f,  -0x1p-30f};
    if (Below(3) == 0) return special[Below(10)];
    return std::uniform_real_distribution<float>(-1.5f, 2.5f)(random_);
  }

  A_long Position(A_long size) {
    switch (Below(8)) {
      case 0:
        return -1 - Below(3);
      case 1:
        return size + Below(3);
      case 2:
        return Below(2) ? std::numeric_limits<A_long>::min() : std::numeric_limits<A_long>::max();
      default:
        return Below(std::max(size, 1));
    }
  }

  A_long Filter() { return Below(6); }  // 0 and 5 included
  A_long Offset() { return Below(3); }
  A_u_char Premultiply() { return static_cast<A_u_char>(Below(2) ? Below(256) : 0); }

  std::uint16_t Channel16() { return static_cast<std::uint16_t>(Below(65536)); }

 private:
  std::mt19937 random_;
};

template <typename Pixel>
Pixel RandomPixel(Hostile& h);

template <>
PF_Pixel RandomPixel(Hostile& h) {
  return {static_cast<A_u_char>(h.Below(256)), static_cast<A_u_char>(h.Below(256)),
          static_cast<A_u_char>(h.Below(256)), static_cast<A_u_char>(h.Below(256))};
}

template <>
PF_Pixel16 RandomPixel(Hostile& h) {
  return {h.Channel16(), h.Channel16(), h.Channel16(), h.Channel16()};
}

template <>
PF_PixelFloat RandomPixel(Hostile& h) {
  return {h.Coordinate(), h.Coordinate(), h.Coordinate(), h.Coordinate()};
}

template <typename Pixel>
bool IsZero(const Pixel& p) {
  return SameBits(p, Pixel{});
}

template <typename Channel, typename Pixel>
void ExpectWithinInput(TestWorld<Pixel>& input, const Pixel& out) {
  for (Channel Pixel::*c : {&Pixel::alpha, &Pixel::red, &Pixel::green, &Pixel::blue}) {
    int lowest = std::numeric_limits<int>::max();
    int highest = 0;
    for (A_long r = 0; r < input.height(); ++r) {
      for (A_long col = 0; col < input.width(); ++col) {
        lowest = std::min<int>(lowest, input.at(col, r).*c);
        highest = std::max<int>(highest, input.at(col, r).*c);
      }
    }
    // Weights sum to 1 only up to rounding: truncation may fall one code value below.
    EXPECT_LE(out.*c, highest);
    EXPECT_GE(out.*c, lowest - 1);
  }
}

bool IsInputPixel(TestWorld<PF_PixelFloat>& input, const PF_PixelFloat& out) {
  for (A_long r = 0; r < input.height(); ++r) {
    for (A_long c = 0; c < input.width(); ++c) {
      if (SameBits(input.at(c, r), out)) return true;
    }
  }
  return false;
}

template <typename Pixel>
void Stress(PF_Err (*distort)(void*, A_long, A_long, Pixel*, Pixel*),
            PF_Err (*blank)(void*, A_long, A_long, Pixel*, Pixel*), std::uint32_t seed) {
  Hostile h(seed);
  for (int n = 0; n < kPixelsPerDepth; ++n) {
    const auto& size = kInputSizes[h.Below(kInputSizes.size())];
    TestWorld<Pixel> input(size[0], size[1]);
    input.Fill([&](A_long, A_long) { return RandomPixel<Pixel>(h); });
    TestWorld<Pixel> map(1 + h.Below(3), 1 + h.Below(3));
    map.Fill([&](A_long, A_long) { return RandomPixel<Pixel>(h); });
    RenderInfo info = MakeInfo(map.get(), input.get(), h.Filter(), h.Offset(), h.Premultiply());
    const A_long x = h.Position(map.width());
    const A_long y = h.Position(map.height());
    const bool outside = x < 0 || y < 0 || x >= map.width() || y >= map.height();
    const bool empty = input.width() == 0 || input.height() == 0;

    Pixel out{};
    ASSERT_EQ(distort(&info, x, y, nullptr, &out), PF_Err_NONE);
    // An unknown filter leaves the float output unwritten, which is zero here as well.
    if (outside || empty) {
      EXPECT_TRUE(IsZero(out)) << "distort at " << x << "," << y;
    } else if constexpr (sizeof(Pixel) == sizeof(PF_PixelFloat)) {
      if (info.filter == kNearest && info.premultiply == 0) {
        EXPECT_TRUE(IsInputPixel(input, out));
      }
    } else if (info.premultiply == 0) {
      ExpectWithinInput<decltype(Pixel::red)>(input, out);
    }

    Pixel blank_out{};
    ASSERT_EQ(blank(&info, x, y, nullptr, &blank_out), PF_Err_NONE);
    if (outside) {
      EXPECT_TRUE(IsZero(blank_out)) << "blank at " << x << "," << y;
    }
    if (testing::Test::HasFailure()) return;
  }
}

TEST(KernelRobustness, Depth8) { Stress<PF_Pixel>(FilterImage8, FilterImage8_blank, 8); }
TEST(KernelRobustness, Depth16) { Stress<PF_Pixel16>(FilterImage16, FilterImage16_blank, 16); }
TEST(KernelRobustness, Float) { Stress<PF_PixelFloat>(FilterImage32, FilterImage32_blank, 32); }

}  // namespace
}  // namespace kernel_test
