// Parameter setup and the greying of the distortion parameters outside Distort mode.
#include <cstring>
#include <string>

#include "ModuleTest.h"
#include "headless/Services.h"

namespace {

using headless::Fault;
namespace service = headless::service;

// The flags value expected of every parameter the effect declares.
const A_long kSupervise = 0x40;
// The ui_flags bit that greys a parameter.
const A_long kDisabled = 0x20;

// One expected declaration. The type decides which members are compared: a layer has no value to
// check, and a button no default.
struct ParamRow {
  const char* test_name;
  PF_ParamIndex index;
  PF_ParamType type;
  const char* name;
  PF_ParamValue value;
  A_long dephault;
  A_short num_choices;
  const char* choices_or_label;  // popup choices, checkbox label or button face
};

// Everything the host is told about one parameter, as a user sees it.
const ParamRow kParamRows[] = {
    {"Mode", kParamMode, PF_Param_POPUP, "Mode", 1, 1, 2, "Distort |Create blank ST Map "},
    {"InputLayer", kParamInputLayer, PF_Param_LAYER, "Input Layer", 0, PF_LayerDefault_NONE, 0,
     nullptr},
    {"Filter", kParamFilter, PF_Param_POPUP, "Filtering Options", 2, 2, 4,
     "Nearest Neighbor(No filter) |Bilinear(Default, fastest) |Bicubic(fast, sharp) "
     "|Lanczos6(slower, sharpest)"},
    {"Offset", kParamOffset, PF_Param_POPUP, "Offset", 1, 1, 2,
     "+0.5 offset (ST Map)|no offset (UV Map from 3D render) "},
    {"Premultiply", kParamPremultiply, PF_Param_CHECKBOX, "", 0, 0, 0, "Premultiply"},
    {"Help", kParamHelp, PF_Param_BUTTON, "", 0, 0, 0, "Help"},
};

// Clears the fields every row describes, so that what remains must be all zero.
void ClearCommonFields(PF_ParamDef* def) {
  // ui_flags is left out here because it has to be zero already.
  def->uu.id = 0;
  def->param_type = 0;
  def->flags = 0;
  std::memset(def->name_do_not_use_directly, 0, sizeof def->name_do_not_use_directly);
}

class ParamsSetupTest : public ModuleTestWithParam<ParamRow> {};

// Works by elimination on a copy of the host's record: each field is compared with the row and
// then cleared, and whatever is left must be zero. A field set without being listed in the row
// therefore fails the last check, even though no line names it.
TEST_P(ParamsSetupTest, DeclaresTheParameterAsTheUserSeesIt) {
  const ParamRow& row = GetParam();
  ASSERT_EQ(host().ParamsSetup(), PF_Err_NONE);
  // Guards the indexing on the next line when fewer parameters were added than expected.
  ASSERT_GT(host().params().size(), static_cast<size_t>(row.index));
  PF_ParamDef def = host().params()[row.index];

  EXPECT_EQ(def.uu.id, row.index);
  EXPECT_EQ(def.param_type, row.type);
  EXPECT_STREQ(def.name_do_not_use_directly, row.name);
  EXPECT_EQ(def.flags, kSupervise);
  EXPECT_EQ(def.ui_flags, 0);
  // The members under u share storage, so only the one that belongs to the type may be read and
  // cleared.
  switch (row.type) {
    case PF_Param_POPUP:
      EXPECT_EQ(def.u.pd.value, row.value);
      EXPECT_EQ(def.u.pd.dephault, row.dephault);
      EXPECT_EQ(def.u.pd.num_choices, row.num_choices);
      EXPECT_STREQ(def.u.pd.u.namesptr, row.choices_or_label);
      def.u.pd = PF_PopupDef{};
      break;
    case PF_Param_LAYER:
      EXPECT_EQ(def.u.ld.dephault, row.dephault);
      // Only the default is cleared, so any other layer field that was set still shows in the
      // final comparison.
      def.u.ld.dephault = 0;
      break;
    case PF_Param_CHECKBOX:
      EXPECT_EQ(def.u.bd.value, row.value);
      EXPECT_EQ(def.u.bd.dephault, row.dephault);
      EXPECT_STREQ(def.u.bd.u.nameptr, row.choices_or_label);
      def.u.bd = PF_CheckBoxDef{};
      break;
    case PF_Param_BUTTON:
      EXPECT_EQ(def.u.button_d.value, row.value);
      EXPECT_STREQ(def.u.button_d.u.namesptr, row.choices_or_label);
      def.u.button_d = PF_ButtonDef{};
      break;
  }
  ClearCommonFields(&def);
  PF_ParamDef zero;
  // memset also zeroes padding bytes, which memcmp compares along with the fields.
  std::memset(&zero, 0, sizeof zero);
  EXPECT_EQ(std::memcmp(&def, &zero, sizeof def), 0) << "a field no parameter names is set";
}

INSTANTIATE_TEST_SUITE_P(Params, ParamsSetupTest, ::testing::ValuesIn(kParamRows),
                         [](const ::testing::TestParamInfo<ParamRow>& info) {
                           return info.param.test_name;
                         });

// The list ends up with seven entries: the host's own layer at index 0 and the six added ones. The
// count starts at 42 so that the 7 found afterwards must have been written by this command.
TEST_F(ModuleTest, ParamsSetupAppendsSixParametersInIndexOrder) {
  host().set_keep_records(true);
  host().last_out_data().num_params = 42;
  EXPECT_EQ(host().ParamsSetup(), PF_Err_NONE);
  ASSERT_EQ(host().params().size(), 7u);
  for (PF_ParamIndex index = kParamMode; index <= kParamHelp; ++index) {
    EXPECT_EQ(host().params()[index].uu.id, index);
  }
  EXPECT_EQ(host().last_out_data().num_params, 7);
}

// The third add is refused. Mode and Input Layer are in by then, Filter is the one turned down,
// and nothing after it may be tried. The count keeps its preset 42, which shows that it is written
// only once every parameter has been accepted.
TEST_F(ModuleTest, ParamsSetupStopsAtARefusedParameter) {
  host().set_keep_records(true);
  host().last_out_data().num_params = 42;
  host().ResetCounts();
  host().InjectFault(Fault{service::kAddParam, 3, PF_Err_INVALID_CALLBACK});

  EXPECT_EQ(host().ParamsSetup(), PF_Err_INVALID_CALLBACK);
  EXPECT_EQ(host().CallCount(service::kAddParam), 3);
  ASSERT_EQ(host().params().size(), 3u);  // the host's layer, Mode and Input Layer
  EXPECT_EQ(host().params()[kParamInputLayer].uu.id, kParamInputLayer);
  EXPECT_EQ(host().last_out_data().num_params, 42);
}

// Declares the parameters first, since an update needs existing entries whose flags it can change.
class ParamsUITest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    ASSERT_EQ(host().ParamsSetup(), PF_Err_NONE);
  }
  // Sends an update with the given Mode value.
  PF_Err UpdateWithMode(A_long mode) {
    // The value must be in place before the update is sent, as the greying depends on it.
    host().SetParamValue(kParamMode, mode);
    return host().UpdateParamsUI();
  }
  bool Disabled(PF_ParamIndex index) { return host().params()[index].ui_flags & kDisabled; }
};

struct ModeCase {
  const char* name;
  A_long mode;
  bool greyed;
};

class ParamsUIModeTest : public ParamsUITest, public ::testing::WithParamInterface<ModeCase> {};

// A first update puts the parameters in the opposite state and a second one is measured. For
// Distort they start greyed and must be cleared; for the other values they start enabled and must
// be greyed.
TEST_P(ParamsUIModeTest, GreysTheDistortionParametersUnlessDistort) {
  const ModeCase& c = GetParam();
  // Start from the opposite state, so that both setting and clearing the bit show.
  ASSERT_EQ(UpdateWithMode(c.greyed ? kModeDistort : kModeCreateBlank), PF_Err_NONE);
  // Drops the calls made by the first update, so the counts below describe the second one only.
  host().ResetCounts();

  EXPECT_EQ(UpdateWithMode(c.mode), PF_Err_NONE);
  // These are indices 2 to 5, four parameters, which is why four checkouts and four checkins are
  // expected below.
  for (PF_ParamIndex index = kParamInputLayer; index <= kParamPremultiply; ++index) {
    EXPECT_EQ(Disabled(index), c.greyed) << "parameter " << index;
  }
  EXPECT_FALSE(Disabled(kParamMode));
  EXPECT_FALSE(Disabled(kParamHelp));
  EXPECT_STREQ(host().params()[kParamInputLayer].name_do_not_use_directly, "Input Layer");
  EXPECT_EQ(host().CallCount(service::kAnsiStrcpy), 1) << "the Input Layer's name is rewritten";
  EXPECT_EQ(host().CallCount(service::kCheckoutParam), 4);
  EXPECT_EQ(host().CallCount(service::kCheckinParam), 4);
  EXPECT_EQ(host().SuitesAcquired(), host().SuitesReleased());
}

// 0 and 3 lie outside the popup's two choices and must grey the parameters just as Create blank
// does: only the value 1 enables them.
INSTANTIATE_TEST_SUITE_P(Modes, ParamsUIModeTest,
                         ::testing::Values(ModeCase{"Distort", 1, false},
                                           ModeCase{"CreateBlank", 2, true},
                                           ModeCase{"Zero", 0, true}, ModeCase{"Three", 3, true}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) {
                           return info.param.name;
                         });

// The host's other UI flag bits and the names it shows survive an update; only the greying bit
// changes, and the Input Layer's name is written anew.
TEST_P(ParamsUIModeTest, KeepsTheOtherUIFlagsAndRewritesTheInputLayerName) {
  const ModeCase& c = GetParam();
  const A_long kOtherBits = 0x1 | 0x400;
  for (PF_ParamIndex index = kParamInputLayer; index <= kParamPremultiply; ++index) {
    // The greying bit starts opposite to the expected result, next to two unrelated bits. For
    // Distort the flags go from 0x421 to 0x401, for the other modes from 0x401 to 0x421.
    const A_long preset = kOtherBits | (c.greyed ? 0 : kDisabled);
    host().SetParamUI(index, preset, index == kParamInputLayer ? "Stale name" : "Kept name");
  }

  EXPECT_EQ(UpdateWithMode(c.mode), PF_Err_NONE);
  for (PF_ParamIndex index = kParamInputLayer; index <= kParamPremultiply; ++index) {
    const PF_ParamDef& def = host().params()[index];
    EXPECT_EQ(def.ui_flags, kOtherBits | (c.greyed ? kDisabled : 0)) << "parameter " << index;
    EXPECT_STREQ(def.name_do_not_use_directly,
                 index == kParamInputLayer ? "Input Layer" : "Kept name");
  }
}

// The nth call of one host service fails, and the counts tell how far the update got.
struct UIFaultCase {
  const char* name;
  const char* service;
  int nth;
  // These count calls made, including the one that fails: when the second checkout is refused, two
  // checkouts are counted but only one update.
  int checkouts, updates, checkins;
  // kParamMap is 0, below the first updated index, and so means that none was enabled.
  PF_ParamIndex last_enabled;  // parameters 2 to this one were updated
};

class ParamsUIFaultTest : public ParamsUITest, public ::testing::WithParamInterface<UIFaultCase> {};

// All four parameters start greyed, so each one the update gets through shows as enabled and the
// rest stay greyed. When the third checkin fails, Input Layer, Filter and Offset have already been
// updated, and only Premultiply is still greyed.
TEST_P(ParamsUIFaultTest, StopsAtTheFailingCallAndReturnsItsCode) {
  const UIFaultCase& c = GetParam();
  ASSERT_EQ(UpdateWithMode(kModeCreateBlank), PF_Err_NONE);
  // Both the reset and the fault come after the preparing update, so that its calls are not
  // counted and cannot use up the fault.
  host().ResetCounts();
  host().InjectFault(Fault{c.service, c.nth, PF_Err_INVALID_INDEX});

  EXPECT_EQ(UpdateWithMode(kModeDistort), PF_Err_INVALID_INDEX);
  EXPECT_EQ(host().CallCount(service::kCheckoutParam), c.checkouts);
  EXPECT_EQ(host().CallCount(service::kUpdateParamUI), c.updates);
  EXPECT_EQ(host().CallCount(service::kCheckinParam), c.checkins);
  for (PF_ParamIndex index = kParamInputLayer; index <= kParamPremultiply; ++index) {
    EXPECT_EQ(Disabled(index), index > c.last_enabled) << "parameter " << index;
  }
  // Stopping early must not leave a suite acquired.
  EXPECT_EQ(host().SuitesAcquired(), host().SuitesReleased());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ParamsUIFaultTest,
    ::testing::Values(
        UIFaultCase{"CheckoutOfFilter", service::kCheckoutParam, 2, 2, 1, 1, kParamInputLayer},
        UIFaultCase{"UpdateOfInputLayer", service::kUpdateParamUI, 1, 1, 1, 0, kParamMap},
        UIFaultCase{"CheckinOfOffset", service::kCheckinParam, 3, 3, 3, 3, kParamOffset}),
    [](const ::testing::TestParamInfo<UIFaultCase>& info) { return info.param.name; });

}  // namespace
