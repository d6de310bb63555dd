// Loading a module by path: registration recorded as given, and a clear refusal for every file
// that is not a usable effect module.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ProbeModule.h"
#include "headless/Host.h"
#include "headless/Module.h"

namespace {

// Compares each recorded value with the constant the probe module registers. `calls` shows that
// loading ran the registration once.
TEST(ModuleLoading, RecordsTheTenRegistrationValuesOnce) {
  std::string error;
  const auto host = headless::Host::Load(HOST_PROBEMODULE_PATH, &error);
  ASSERT_TRUE(host) << error;

  const headless::Registration& registration = host->registration();
  EXPECT_EQ(registration.calls, 1);
  EXPECT_EQ(registration.name, probe::kName);
  EXPECT_EQ(registration.match_name, probe::kMatchName);
  EXPECT_EQ(registration.category, probe::kCategory);
  EXPECT_EQ(registration.entry_point, probe::kEntryPoint);
  EXPECT_EQ(registration.kind, probe::kKind);
  EXPECT_EQ(registration.api_major, probe::kApiMajor);
  EXPECT_EQ(registration.api_minor, probe::kApiMinor);
  EXPECT_EQ(registration.reserved_info, probe::kReservedInfo);
  EXPECT_EQ(registration.support_url, probe::kSupportUrl);
}

// Module::Load hands the module over even when its registration fails and leaves the verdict to
// the caller. Host::Load refuses this same file, as the RegistrationFails case shows. Zero calls
// mean the module returned its error without registering anything, yet its entry point is found.
TEST(ModuleLoading, ModuleReportsWhatItsRegistrationReturned) {
  std::string error;
  const auto module = headless::Module::Load(HOST_FAILINGREGISTRATIONMODULE_PATH, &error);
  ASSERT_TRUE(module) << error;
  EXPECT_EQ(module->registration_result(), probe::kRegistrationError);
  EXPECT_EQ(module->registration().calls, 0);
  EXPECT_NE(module->effect_main(), nullptr);
}

std::string TextFileNamedLikeAModule() {
  const std::string path = ::testing::TempDir() + "not_a_module.so";
  // The stream is a temporary, so the text is written and the file closed when this statement
  // ends, before anyone loads the path.
  std::ofstream(path) << "plain text, not machine code\n";
  return path;
}

struct LoadFailure {
  const char* name;
  // A function instead of a string, so the path is made when its case runs; the text file is then
  // not written while the cases are being set up.
  std::string (*path)();
  const char* message;  // a part of the error the user reads
};

class ModuleLoadFailure : public ::testing::TestWithParam<LoadFailure> {};

TEST_P(ModuleLoadFailure, IsRefusedWithAClearMessage) {
  const std::string path = GetParam().path();
  std::string error;
  const auto host = headless::Host::Load(path, &error);
  EXPECT_FALSE(host);
  // Matches a part of the message only, so the wording around it may change.
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
  EXPECT_NE(error.find(path), std::string::npos) << "the message names the file: " << error;
}

// The cases fail at different stages: finding the file, loading it, finding the registration
// function, finding the registered entry point, and registering. The names become test names and
// must stay unique.
INSTANTIATE_TEST_SUITE_P(
    Host, ModuleLoadFailure,
    ::testing::Values(
        LoadFailure{"MissingFile", [] { return std::string("/nonexistent/Effect.so"); },
                    "no module file at"},
        LoadFailure{"NotAModule", TextFileNamedLikeAModule, "is not a loadable module"},
        LoadFailure{"NoRegistrationEntryPoint",
                    [] { return std::string(HOST_UNRELATEDMODULE_PATH); },
                    "does not export PluginDataEntryFunction2"},
        LoadFailure{"RegisteredEntryPointMissing",
                    [] { return std::string(HOST_REGISTRATIONONLYMODULE_PATH); },
                    "does not export its entry point EffectMain"},
        LoadFailure{"RegistrationFails",
                    [] { return std::string(HOST_FAILINGREGISTRATIONMODULE_PATH); },
                    "did not register: PluginDataEntryFunction2 returned 512"}),
    [](const ::testing::TestParamInfo<LoadFailure>& info) { return info.param.name; });

}  // namespace
