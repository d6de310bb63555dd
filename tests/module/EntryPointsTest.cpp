// Registration, About, global setup, the commands the effect leaves alone, parameter-change
// notices and the plain (non-smart) render.
#include <cstring>
#include <string>
#include <vector>

#include "ModuleTest.h"
#include "TestWorlds.h"
#include "headless/Services.h"

namespace {

using headless::Depth;
using headless::Fault;
namespace service = headless::service;

const char kHelpText[] =
    "Quick Guide\r"
    "IMPORTANT: requires 32-bit project depth for accurate distortion\r"
    "Mode: use Distort for ST/UV Maps, use Create for a blank ST Map\r"
    "Input Layer: select the layer to distort\r"
    "Premultiply: if checked, Input layer is multiplied by ST/UV Alpha\r";
// sizeof counts the terminating null, hence the minus one.
static_assert(sizeof kHelpText - 1 == 248, "five lines, each ended by a carriage return");
// The bit that a change of Mode, Input Layer, Offset or Premultiply is expected to add to
// out_flags.
const A_long kForceRerender = 0x400000;

TEST_F(ModuleTest, RegistersItsIdentityOnce) {
  const headless::Registration& registration = host().registration();
  EXPECT_EQ(registration.calls, 1);
  EXPECT_EQ(registration.name, "Pelliwog");
  EXPECT_EQ(registration.match_name, "Pelliwog");
  EXPECT_EQ(registration.category, "Distort");
  EXPECT_EQ(registration.entry_point, "EffectMain");
  EXPECT_EQ(registration.kind, 0x65464B54);
  EXPECT_EQ(registration.api_major, 13);
  EXPECT_EQ(registration.api_minor, 29);
  EXPECT_EQ(registration.reserved_info, 8);
  // The description resource's layout is built around a 31-character address.
  EXPECT_EQ(registration.support_url.size(), 31u);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(registration.support_url.rfind("https://", 0), 0u) << registration.support_url;
}

// The effect passes the host's answer on: a host that refuses the registration keeps it unloaded.
TEST(EntryPoints, ARefusedRegistrationIsTheRegistrationsResult) {
  // The host is told to answer the registration call with an error. Loading must then fail, and
  // the error text must carry that code, 4, and show that the module asked once without trying
  // again.
  headless::Host::Options options;
  options.registration_reply = PF_Err_OUT_OF_MEMORY;
  std::string error;
  EXPECT_FALSE(headless::Host::Load(ModulePath(), &error, options));
  EXPECT_NE(error.find("returned 4 after 1 registration calls"), std::string::npos) << error;
}

// The Windows build opens the credit line with the copyright sign of its ANSI code page.
#if defined(_WIN32)
const char kCreditLine[] = "\xA9 2026 Pelliwog developers.";
#else
const char kCreditLine[] = "Copyright 2026 Pelliwog developers.";
#endif

TEST_F(ModuleTest, AboutTextIsExactToTheByte) {
  std::string text;
  EXPECT_EQ(host().About(&text), PF_Err_NONE);
  // The line breaks differ on purpose: the version line ends in CR LF, the credit line in a lone
  // CR, and the last line has no break at all.
  EXPECT_EQ(text, std::string("Pelliwog, v1.0\r\n") + kCreditLine +
                      "\rA simple STMap distortion plugin.");
}

class GlobalSetupTest : public ModuleTestWithParam<A_u_long> {};

// The record is filled with a preset value before the command is sent, so assigning can be told
// from merging. With 0xFFFFFFFF, OR-ing the flags in would leave every bit set; with 0, a missing
// bit would show; 0x100 is a bit that none of the three expected words contains, so it must be
// gone afterwards.
TEST_P(GlobalSetupTest, AssignsTheVersionAndFlagWordsWhateverTheyHeld) {
  const A_u_long before = GetParam();
  // Record keeping is turned on before the fields are written, because the preset values have to
  // reach the command.
  host().set_keep_records(true);
  PF_OutData& out = host().last_out_data();
  out.my_version = before;
  out.out_flags = static_cast<PF_OutFlags>(before);
  out.out_flags2 = static_cast<PF_OutFlags2>(before);

  EXPECT_EQ(host().GlobalSetup(), PF_Err_NONE);
  EXPECT_EQ(host().last_out_data().my_version, 0x00080601u);
  EXPECT_EQ(host().last_out_data().out_flags, 0x06000404);
  EXPECT_EQ(host().last_out_data().out_flags2, 0x08001400);
}

INSTANTIATE_TEST_SUITE_P(Preset, GlobalSetupTest,
                         ::testing::Values(0x00000000u, 0xFFFFFFFFu, 0x00000100u));

class UnhandledCommandTest : public ModuleTestWithParam<PF_Cmd> {};

// The whole output record is filled with a non-zero byte, so that even a field set to zero counts
// as a change. The copy taken before the command is then compared with the record byte by byte.
TEST_P(UnhandledCommandTest, ReturnsZeroAndLeavesTheOutputRecordUntouched) {
  host().set_keep_records(true);
  PF_OutData& out = host().last_out_data();
  std::memset(&out, 0x5A, sizeof out);
  const PF_OutData before = out;

  EXPECT_EQ(host().Send(GetParam()), PF_Err_NONE);
  EXPECT_EQ(std::memcmp(&before, &host().last_out_data(), sizeof before), 0);
}

INSTANTIATE_TEST_SUITE_P(Commands, UnhandledCommandTest,
                         ::testing::Values(2, 3, 5, 6, 7, 8, 9, 10, 12, 15, 16, 17, 18, 19, 20, 21,
                                           22, 25, -1),
                         [](const ::testing::TestParamInfo<PF_Cmd>& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so the minus sign is spelled out: -1 becomes CmdMinus1.
                           return info.param < 0 ? "CmdMinus" + std::to_string(-info.param)
                                                 : "Cmd" + std::to_string(info.param);
                         });

// What one changed parameter must cause: the bits added to the flags already present, and the help
// text if there is one.
struct ChangedParamCase {
  const char* name;
  PF_ParamIndex index;
  A_long added_flags;
  const char* message;  // null: return_msg is left as it was
};

class UserChangedParamTest : public ModuleTestWithParam<ChangedParamCase> {};

// The flags start at 0x5 to show that the effect adds to them instead of replacing them: a change
// of Mode must give 0x400005, a change of Filter must leave 0x5. The message starts as a known
// word for the same reason, so a parameter without a message has to leave that word in place.
TEST_P(UserChangedParamTest, ForcesRerenderOrShowsHelpAsTheParameterAsks) {
  const ChangedParamCase& c = GetParam();
  const A_long flags_before = 0x1 | 0x4;
  host().set_keep_records(true);
  host().last_out_data().out_flags = flags_before;
  std::strcpy(host().last_out_data().return_msg, "untouched");

  std::string message;
  EXPECT_EQ(host().UserChangedParam(c.index, &message), PF_Err_NONE);
  EXPECT_EQ(host().last_out_data().out_flags, flags_before | c.added_flags);
  EXPECT_EQ(message, c.message ? c.message : "untouched");
}

// Map and Filter are the rows that expect neither a flag nor a message; Help expects the text but
// no rerender.
INSTANTIATE_TEST_SUITE_P(
    Params, UserChangedParamTest,
    ::testing::Values(ChangedParamCase{"Map", kParamMap, 0, nullptr},
                      ChangedParamCase{"Mode", kParamMode, kForceRerender, nullptr},
                      ChangedParamCase{"InputLayer", kParamInputLayer, kForceRerender, nullptr},
                      ChangedParamCase{"Filter", kParamFilter, 0, nullptr},
                      ChangedParamCase{"Offset", kParamOffset, kForceRerender, nullptr},
                      ChangedParamCase{"Premultiply", kParamPremultiply, kForceRerender, nullptr},
                      ChangedParamCase{"Help", kParamHelp, 0, kHelpText}),
    [](const ::testing::TestParamInfo<ChangedParamCase>& info) { return info.param.name; });

class PlainRenderTest : public ModuleTestWithParam<Depth> {};

// The output has the map's size, so a straight copy can match it pixel for pixel. No input layer
// is passed, and no setup command is sent by this test first.
TEST_P(PlainRenderTest, PassesTheMapThroughUnchanged) {
  auto map = MakeLensMap(19, 11, GetParam());
  headless::World output(19, 11, GetParam());
  EXPECT_EQ(host().RenderPlain(*map, output), PF_Err_NONE);
  EXPECT_TRUE(output.SamePixels(*map));
  EXPECT_EQ(host().SuitesAcquired(), host().SuitesReleased());
}

INSTANTIATE_TEST_SUITE_P(Depths, PlainRenderTest,
                         ::testing::Values(Depth::k8, Depth::k16, Depth::k32),
                         [](const ::testing::TestParamInfo<Depth>& info) {
                           return "Bits" + std::to_string(static_cast<int>(info.param));
                         });

// The first copy is made to fail, yet the command must still report success. The call count shows
// that the copy was really attempted, so the success does not come from skipping it, and that it
// was not retried.
TEST_F(ModuleTest, PlainRenderIgnoresAFailedCopy) {
  auto map = MakeLensMap(7, 5, Depth::k8);
  headless::World output(7, 5, Depth::k8);
  // Counting starts afresh here, so that the single copy expected below belongs to this render
  // alone.
  host().ResetCounts();
  host().InjectFault(Fault{service::kTransformCopy, 1, PF_Err_OUT_OF_MEMORY});
  EXPECT_EQ(host().RenderPlain(*map, output), PF_Err_NONE);
  EXPECT_EQ(host().CallCount(service::kTransformCopy), 1);
}

}  // namespace
