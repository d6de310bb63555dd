// Shared ground for the end-to-end tests: a scratch folder per test, the module loaded in the
// test's own headless host (the reference every file the tool writes is compared with), test
// worlds with self-identifying pixels, and image files written and read without the tool.
#pragma once

#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "EffectSettings.h"
#include "headless/Host.h"
#include "headless/World.h"

namespace pelliwog_test {

// A map that reads the input through a gentle warp; at float depth it reaches a little beyond
// [0, 1] so that nothing may clamp it. Alpha and blue vary so a channel swap shows.
std::unique_ptr<headless::World> MakeMap(int width, int height, headless::Depth depth,
                                         bool half_precision = false);
// An input whose pixels identify themselves: red from x, green from y, blue and alpha from
// both and from `seed`, so frames of a sequence differ.
std::unique_ptr<headless::World> MakeInput(int width, int height, headless::Depth depth,
                                           int seed = 0, bool half_precision = false);

// The same pixels with alpha at full scale, as a file without alpha reads.
std::unique_ptr<headless::World> WithFullAlpha(const headless::World& world);
// A float world holding a 16-bit world's values over 32768, exactly.
std::unique_ptr<headless::World> AsFloatWorld(const headless::World& world16);

// Writes a world as a file of `type` (UINT8, UINT16, HALF or FLOAT) with 3 or 4 channels,
// 16-bit values scaled to the file's 0-65535.
void WriteFile(const headless::World& world, const std::string& path, OIIO::TypeDesc type,
               int channels = 4);

// A file's samples in its own type, as doubles (exact for 8, 16-bit, half and float).
struct FileSamples {
  int width = 0;
  int height = 0;
  int channels = 0;
  OIIO::TypeDesc type;
  std::vector<double> samples;  // RGBA order, row after row from the top
};
FileSamples ReadFile(const std::string& path);

// The samples a world should be written as, in `channels` channels.
std::vector<double> ExpectedSamples(const headless::World& world, int channels = 4);

// An 8-bit world holding what an 8-bit RGB file decodes to (used for lossy JPEG input).
std::unique_ptr<headless::World> WorldFromDecoded8BitFile(const std::string& path);

// Compares two sample lists and reports the first difference by pixel and channel.
testing::AssertionResult SameSamples(const FileSamples& actual,
                                     const std::vector<double>& expected);

class CliTest : public testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // A path in this test's own scratch folder.
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  std::vector<std::string> FilesInFolder() const;

  // The module's render of these worlds in the test's own host.
  static std::unique_ptr<headless::World> Reference(const EffectSettings& settings,
                                                    headless::World& map, headless::World* input);

  static std::unique_ptr<headless::Host> host_;
  std::filesystem::path folder_;
};

}  // namespace pelliwog_test
