// The Windows module renders what the Linux module renders, scene by scene and bit for bit, with
// every filter: the Lanczos weights take their sines from the module's own arithmetic, not from
// the C library, on both. The Linux build's pixels are written by the test "linux_pixels", which
// CTest runs first.
#include <gtest/gtest.h>

#include <cstdint>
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

TEST_P(SameAsLinux, Pixels) {
  const Scene& scene = GetParam();
  const std::vector<std::uint8_t> windows = pixel_scenes::Render(*host_, scene);
  const std::vector<std::uint8_t> linux_pixels =
      test_files::ReadBytes(PELLIWOG_LINUX_PIXELS_DIR "/" + scene.name + ".pixels");
  ASSERT_EQ(windows.size(), linux_pixels.size());
  const std::size_t pixel_size = headless::PixelSize(scene.depth);

  for (std::size_t i = 0; i < windows.size(); ++i) {
    ASSERT_EQ(int{windows[i]}, int{linux_pixels[i]})
        << "first difference at " << Where(i, pixel_size);
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, SameAsLinux, ::testing::ValuesIn(pixel_scenes::AllScenes()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
