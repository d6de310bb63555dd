/*
 * Loads the module and sends its setup commands; a failed load is recorded as a test failure and
 * returned as null, so callers must check the pointer.
 */
#include "ModuleTest.h"

const char* ModulePath() { return PELLIWOG_MODULE_PATH; }

std::unique_ptr<headless::Host> LoadModule(headless::Host::Options options) {
  std::string error;
  auto host = headless::Host::Load(ModulePath(), &error, options);
  EXPECT_TRUE(host) << "cannot load " << ModulePath() << ": " << error;
  return host;
}

// A failed ASSERT leaves only this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE
// to stop too.
void PrepareForFrames(headless::Host& host) {
  ASSERT_EQ(host.GlobalSetup(), PF_Err_NONE);
  ASSERT_EQ(host.ParamsSetup(), PF_Err_NONE);
}
