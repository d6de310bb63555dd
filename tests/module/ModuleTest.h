// Fixtures that load the built effect module into a fresh headless host, the way the real host
// finds it: by path, through its two exported entry points.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EffectSettings.h"
#include "SavedParamValues.h"
#include "headless/Host.h"

// The built module's path.
const char* ModulePath();
std::unique_ptr<headless::Host> LoadModule(headless::Host::Options options = {});
// Sends what a host sends before its first frame: global setup, then parameter setup.
void PrepareForFrames(headless::Host& host);

class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = LoadModule();
    ASSERT_TRUE(host_);
  }
  // Whatever the test did, the module called nothing the host does not serve.
  void TearDown() override {
    if (host_) {
      EXPECT_EQ(host_->ForbiddenCalls(), std::vector<std::string>{});
    }
  }
  headless::Host& host() { return *host_; }

 private:
  std::unique_ptr<headless::Host> host_;
};

template <class Param>
class ModuleTestWithParam : public ModuleTest, public ::testing::WithParamInterface<Param> {};

// A module the host has prepared for rendering frames.
class FrameTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(PrepareForFrames(host()));
  }
};

template <class Param>
class FrameTestWithParam : public FrameTest, public ::testing::WithParamInterface<Param> {};
