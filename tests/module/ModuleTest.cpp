#include "ModuleTest.h"

std::unique_ptr<headless::Host> LoadModule(headless::Host::Options options) {
  std::string error;
  auto host = headless::Host::Load(PELLIWOG_MODULE_PATH, &error, options);
  EXPECT_TRUE(host) << "cannot load " << PELLIWOG_MODULE_PATH << ": " << error;
  return host;
}

void PrepareForFrames(headless::Host& host) {
  ASSERT_EQ(host.GlobalSetup(), PF_Err_NONE);
  ASSERT_EQ(host.ParamsSetup(), PF_Err_NONE);
}
