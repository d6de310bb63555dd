// The description resource generated for the module says what the built module itself reports
// when the headless host loads it: one set of constants feeds both.
#include <gtest/gtest.h>

#include "ModuleAgreement.h"
#include "PiplReader.h"
#include "TestFiles.h"
#include "headless/Host.h"

namespace {

class DescriptionAgreesWithModule : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    host_ = headless::Host::Load(PELLIWOG_MODULE_PATH, &error);
    ASSERT_TRUE(host_) << error;
    pipl_ = pipl_reader::ReadPipl(test_files::ReadBytes(PELLIWOG_DESCRIPTION_DIR "/Pelliwog.pipl"),
                                  pipl_reader::Layout::kWindows);
  }

  std::unique_ptr<headless::Host> host_;
  std::vector<pipl_reader::Property> pipl_;
};

TEST_F(DescriptionAgreesWithModule, AtRegistration) {
  module_agreement::ExpectRegistrationAgrees(pipl_, host_->registration(), {"wa64", "8664"});
}

TEST_F(DescriptionAgreesWithModule, AtGlobalSetup) {
  ASSERT_EQ(host_->GlobalSetup(), PF_Err_NONE);
  module_agreement::ExpectGlobalSetupAgrees(pipl_, host_->last_out_data());
}

}  // namespace
