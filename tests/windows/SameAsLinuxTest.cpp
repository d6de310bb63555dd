// The Windows module renders what the Linux module renders, scene by scene. The Linux build's
// pixels are written by the test "linux_pixels", which CTest runs first.
//
// Bit for bit everywhere but one place: the float path's Lanczos weights take a single-precision
// sine, and MinGW's sinf differs from glibc's by one unit in the last place (ulp) for about one
// argument in eighty. The weights' normalisation and the 36-tap sum spread such a difference: in
// the Lanczos scenes about 5 % of the channels differ, by at most 4 ulps. Those scenes, and only
// those, allow each channel kLanczosUlps; a wrong tap or weight moves a channel by thousands.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "PixelScenes.h"
#include "TestFiles.h"

namespace {

using pixel_scenes::Scene;

constexpr std::int64_t kLanczosUlps = 8;

// Distance in units in the last place between two floats of the same sign.
std::int64_t UlpDistance(float a, float b) {
  std::int32_t ia = 0, ib = 0;
  std::memcpy(&ia, &a, sizeof a);
  std::memcpy(&ib, &b, sizeof b);
  // Maps the sign-magnitude order of floats onto the integers' order.
  const std::int64_t oa = ia < 0 ? std::int64_t{INT32_MIN} - ia : ia;
  const std::int64_t ob = ib < 0 ? std::int64_t{INT32_MIN} - ib : ib;
  return oa > ob ? oa - ob : ob - oa;
}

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

TEST_P(SameAsLinux, Pixels) {
  const Scene& scene = GetParam();
  const std::vector<std::uint8_t> windows = pixel_scenes::Render(*host_, scene);
  const std::vector<std::uint8_t> linux_pixels =
      test_files::ReadBytes(PELLIWOG_LINUX_PIXELS_DIR "/" + scene.name + ".pixels");
  ASSERT_EQ(windows.size(), linux_pixels.size());
  const std::size_t pixel_size = headless::PixelSize(scene.depth);

  if (!scene.lanczos()) {
    for (std::size_t i = 0; i < windows.size(); ++i) {
      ASSERT_EQ(int{windows[i]}, int{linux_pixels[i]})
          << "first difference at " << Where(i, pixel_size);
    }
    return;
  }
  int differing = 0;
  for (std::size_t i = 0; i < windows.size(); i += sizeof(float)) {
    float w = 0, l = 0;
    std::memcpy(&w, &windows[i], sizeof w);
    std::memcpy(&l, &linux_pixels[i], sizeof l);
    const std::int64_t distance = UlpDistance(w, l);
    ASSERT_LE(distance, kLanczosUlps)
        << Where(i, pixel_size) << ": Windows " << w << ", Linux " << l;
    differing += distance != 0;
  }
  RecordProperty("channels_not_bit_identical", differing);
}

INSTANTIATE_TEST_SUITE_P(Scenes, SameAsLinux, ::testing::ValuesIn(pixel_scenes::AllScenes()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
