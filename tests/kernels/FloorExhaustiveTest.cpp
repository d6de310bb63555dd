// Every float through each floor the prepared float functions take (InstructionSets.h), against
// std::floor's bits: all 2^32 bit patterns, four to a vector, on two threads. A signalling NaN,
// which no floor's argument can be (it is always a product, or a sum made from one), need only
// come back a NaN: SSE4.1's floor quiets it, the baseline keeps it. Run by hand (label
// exhaustive): a minute or so on two cores.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "InstructionSets.h"

namespace kernel_test {
namespace {

namespace k = pelliwog::kernels;

bool IsSignallingNaN(std::uint32_t bits) {
  return (bits & 0x7f800000u) == 0x7f800000u && (bits & 0x007fffffu) != 0 &&
         (bits & 0x00400000u) == 0;
}

// Bit patterns [first, last], four at a time; the mismatches, and the first printed.
template <typename Floor>
std::uint64_t Mismatches(std::uint64_t first, std::uint64_t last) {
  std::uint64_t mismatches = 0;
  for (std::uint64_t start = first; start <= last; start += 4) {
    float lanes[4];
    for (int i = 0; i < 4; ++i) {
      const auto bits = static_cast<std::uint32_t>(start + static_cast<std::uint64_t>(i));
      std::memcpy(&lanes[i], &bits, sizeof(float));
    }
    float floors[4];
    Floor::Floor(k::Float4::Load(lanes)).Store(floors);
    for (int i = 0; i < 4; ++i) {
      const float expected = std::floor(lanes[i]);
      std::uint32_t bits;
      std::memcpy(&bits, &lanes[i], sizeof bits);
      const bool same = IsSignallingNaN(bits)
                            ? std::isnan(floors[i])
                            : std::memcmp(&floors[i], &expected, sizeof(float)) == 0;
      if (!same && mismatches++ == 0) {
        std::printf("first difference at bits %08x: %.9g, std::floor %.9g\n", bits,
                    static_cast<double>(floors[i]), static_cast<double>(expected));
      }
    }
  }
  return mismatches;
}

template <typename Floor>
void ExpectEveryFloatFloored() {
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 31;
  std::uint64_t upper = 0;
  std::thread other([&] { upper = Mismatches<Floor>(kHalf, 2 * kHalf - 4); });
  const std::uint64_t lower = Mismatches<Floor>(0, kHalf - 4);
  other.join();
  EXPECT_EQ(lower + upper, 0u);
}

TEST(FloorExhaustive, BaselineGivesStdFloorOnEveryFloat) {
  ExpectEveryFloatFloored<k::BaselineFloor>();
}

#if defined(__x86_64__)
TEST(FloorExhaustive, Sse41GivesStdFloorOnEveryFloat) {
  if (!k::Runs(k::InstructionSet::kSse41)) GTEST_SKIP() << "this processor has no SSE4.1";
  ExpectEveryFloatFloored<k::Sse41Floor>();
}
#endif

}  // namespace
}  // namespace kernel_test
