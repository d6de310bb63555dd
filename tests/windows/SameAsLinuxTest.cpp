// Another build of the module renders what the Linux x86-64 module renders, scene by scene and bit
// for bit, with every filter: the Lanczos weights take their sines from the module's own
// arithmetic, not from the C library, on both. The Linux build's pixels are written by the test
// "linux_pixels", which CTest runs first.
//
// The Windows build is held to every bit. A build for another processor (arm64) defines
// PELLIWOG_NEW_NAN_BITS_DIFFER: a NaN that an operation makes anew is negative on x86-64 and
// positive on arm64, so in the scenes whose map holds infinities and NaNs (whose fractions are
// such new NaNs) a float channel that is NaN in both counts as the same. Every other channel, and
// every channel of the other scenes, must be the same bits: NaNs that come from quiet NaN inputs
// keep the same payload and sign on both processors, and with either compiler.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>

#include "PixelScenes.h"
#include "TestFiles.h"

namespace {

using pixel_scenes::Scene;

std::string Where(std::size_t byte, std::size_t pixel_size) {
  const std::size_t pixel = byte / pixel_size;
  return "pixel (" + std::to_string(pixel % pixel_scenes::kMapWidth) + ", " +
         std::to_string(pixel / pixel_scenes::kMapWidth) + ") channel " +
         std::to_string(byte % pixel_size * 4 / pixel_size) + " (alpha, red, green, blue)";
}

class SameAsLinux : public ::testing::TestWithParam<Scene> {
 protected:
  void SetUp() override {
    std::string error;
    host_ = headless::Host::Load(PELLIWOG_MODULE_PATH, &error);
    ASSERT_TRUE(host_) << error;
    ASSERT_EQ(host_->GlobalSetup(), PF_Err_NONE);
    ASSERT_EQ(host_->ParamsSetup(), PF_Err_NONE);
  }

  std::unique_ptr<headless::Host> host_;
};

#if defined(PELLIWOG_NEW_NAN_BITS_DIFFER)
constexpr bool kNanBitsDiffer = true;
#else
constexpr bool kNanBitsDiffer = false;
#endif

bool IsNanChannel(const std::vector<std::uint8_t>& pixels, std::size_t float_start) {
  float value;
  std::memcpy(&value, pixels.data() + float_start, sizeof value);
  return std::isnan(value);
}

TEST_P(SameAsLinux, Pixels) {
  const Scene& scene = GetParam();
  const std::vector<std::uint8_t> built = pixel_scenes::Render(*host_, scene);
  const std::vector<std::uint8_t> linux_pixels =
      test_files::ReadBytes(PELLIWOG_LINUX_PIXELS_DIR "/" + scene.name + ".pixels");
  ASSERT_EQ(built.size(), linux_pixels.size());
  const std::size_t pixel_size = headless::PixelSize(scene.depth);
  const std::size_t channel_size = pixel_size / 4;
  const bool float_channels = scene.depth == headless::Depth::k32;

  // Every channel that differs is counted, so that a failure shows how far it goes.
  std::size_t differing = 0, other_nans = 0, first = 0;
  for (std::size_t c = 0; c < built.size(); c += channel_size) {
    if (std::memcmp(built.data() + c, linux_pixels.data() + c, channel_size) == 0) continue;
    if (float_channels && IsNanChannel(built, c) && IsNanChannel(linux_pixels, c)) {
      ++other_nans;
      if (kNanBitsDiffer && scene.non_finite_map) continue;
    }
    if (differing++ == 0) first = c;
  }
  if (other_nans > 0) {
    std::cout << scene.name << ": " << other_nans
              << " channels are NaN in both with other sign or payload bits\n";
  }
  EXPECT_EQ(differing, 0u) << differing << " of " << built.size() / channel_size
                           << " channels differ, the first at " << Where(first, pixel_size);
}

INSTANTIATE_TEST_SUITE_P(Scenes, SameAsLinux, ::testing::ValuesIn(pixel_scenes::AllScenes()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
