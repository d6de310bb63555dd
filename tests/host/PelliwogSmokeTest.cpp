// The host driving the real effect end to end: loaded by path, set up, and whole frames rendered
// at each depth in both modes with every suite given back.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "SavedParamValues.h"
#include "headless/Host.h"
#include "headless/World.h"

namespace {

using headless::Depth;
using headless::World;

class PelliwogSmoke : public ::testing::TestWithParam<Depth> {};

TEST_P(PelliwogSmoke, RendersWholeFramesInBothModes) {
  std::string error;
  const auto host = headless::Host::Load(PELLIWOG_MODULE_PATH, &error);
  ASSERT_TRUE(host) << error;
  EXPECT_EQ(host->registration().category, "Distort");
  ASSERT_EQ(host->GlobalSetup(), PF_Err_NONE);
  ASSERT_EQ(host->ParamsSetup(), PF_Err_NONE);
  EXPECT_EQ(host->params().size(), static_cast<std::size_t>(kParamHelp + 1));

  World map(64, 48, GetParam(), 8);
  World input(80, 60, GetParam());
  for (const A_long mode : {kModeDistort, kModeCreateBlank}) {
    const headless::FrameResult result = host->RenderFrame({{kParamMode, mode}}, map, &input);
    EXPECT_EQ(result.err(), PF_Err_NONE) << "mode " << mode;
    ASSERT_TRUE(result.output);
    EXPECT_EQ(result.output->width(), 64);
    EXPECT_EQ(result.output->height(), 48);
  }
  EXPECT_EQ(host->SuitesAcquired(), host->SuitesReleased());
}

INSTANTIATE_TEST_SUITE_P(Host, PelliwogSmoke, ::testing::Values(Depth::k8, Depth::k16, Depth::k32),
                         [](const auto& info) {
                           return "Depth" + std::to_string(static_cast<int>(info.param));
                         });

}  // namespace
