// The host's parameter set: what PARAMS_SETUP adds, values the caller sets, checkouts counted,
// and the UI state PF_UpdateParamUI leaves.
#include <cstring>
#include <stdexcept>
#include <vector>

#include "HostTest.h"

namespace {

// Starts from a zeroed record, so flags, name and default are all empty unless a test fills them.
PF_ParamDef Popup(A_long value) {
  PF_ParamDef def{};
  def.param_type = PF_Param_POPUP;
  def.u.pd.value = value;
  def.u.pd.num_choices = 4;
  return def;
}

using ParamsTest = HostTest;

// Five declared parameters follow the host's layer at index 0, which makes six. The count in the
// out data includes that layer as well. Filter is declared as 2 and Offset as 1.
TEST_F(ParamsTest, SetupAppendsAfterTheHostsOwnLayer) {
  DeclareEffectParams();
  const std::vector<PF_ParamDef>& params = host().params();
  ASSERT_EQ(params.size(), 6u);
  EXPECT_EQ(params[0].param_type, PF_Param_LAYER);
  EXPECT_EQ(params[1].param_type, PF_Param_POPUP);
  EXPECT_EQ(params[2].param_type, PF_Param_LAYER);
  EXPECT_EQ(params[3].u.pd.value, 2);
  EXPECT_EQ(params[4].u.pd.value, 1);
  EXPECT_EQ(params[5].param_type, PF_Param_CHECKBOX);
  EXPECT_EQ(host().last_out_data().num_params, 6);
}

TEST_F(ParamsTest, SetupAgainStartsFromTheHostsLayerAlone) {
  DeclareEffectParams();
  DeclareEffectParams();
  // Six, not eleven: the second setup replaces the first one's parameters.
  EXPECT_EQ(host().params().size(), 6u);
}

// Starts with the host's layer alone, so index 1 is next and then 2. Index 5 would leave a gap and
// 0 is taken. The last call has both a bad index and a null definition, and the null is what gets
// reported.
TEST_F(ParamsTest, AddParamTakesOnlyTheNextIndex) {
  AsModule([&](PF_InData& in, PF_OutData&) -> PF_Err {
    PF_ParamDef def = Popup(1);
    EXPECT_EQ(in.inter.add_param(in.effect_ref, 1, &def), PF_Err_NONE);
    EXPECT_EQ(in.inter.add_param(in.effect_ref, 5, &def), PF_Err_INVALID_INDEX);
    EXPECT_EQ(in.inter.add_param(in.effect_ref, 0, &def), PF_Err_INVALID_INDEX);
    EXPECT_EQ(in.inter.add_param(in.effect_ref, -1, nullptr), PF_Err_BAD_CALLBACK_PARAM);
    return PF_Err_NONE;
  });
  // The refused calls added nothing.
  EXPECT_EQ(host().params().size(), 2u);
}

TEST_F(ParamsTest, CheckoutGivesTheValueTheCallerSet) {
  DeclareEffectParams();
  // Sets a popup and a checkbox through the same call. Parameters 1 and 4 are left alone and must
  // still read as declared.
  host().SetParamValue(3, 4);
  host().SetParamValue(5, 1);
  EXPECT_EQ(host().ParamValue(1), 1);
  EXPECT_EQ(host().ParamValue(3), 4);
  EXPECT_EQ(host().ParamValue(4), 1);
  EXPECT_EQ(host().ParamValue(5), 1);
  AsModule([&](PF_InData& in, PF_OutData&) -> PF_Err {
    PF_ParamDef filter{};
    EXPECT_EQ(in.inter.checkout_param(in.effect_ref, 3, in.current_time, in.time_step,
                                      in.time_scale, &filter),
              PF_Err_NONE);
    EXPECT_EQ(filter.u.pd.value, 4);
    return PF_Err_NONE;
  });
}

// Tells two mistakes apart: an index outside 0 to 5 is out of range, while a layer exists but has
// no number to hold.
TEST_F(ParamsTest, NamingAValueTheParameterCannotHoldThrows) {
  DeclareEffectParams();
  // Past the last parameter and before the first.
  for (const PF_ParamIndex index : {6, -1}) {
    EXPECT_THROW(host().SetParamValue(index, 1), std::out_of_range) << index;
    EXPECT_THROW(host().ParamValue(index), std::out_of_range) << index;
  }
  // The effect's layer and the host's own.
  for (const PF_ParamIndex index : {2, 0}) {
    EXPECT_THROW(host().SetParamValue(index, 1), std::invalid_argument) << index;
    EXPECT_THROW(host().ParamValue(index), std::invalid_argument) << index;
  }
}

TEST_F(ParamsTest, CheckoutsAreCountedUntilCheckedInOnce) {
  DeclareEffectParams();
  AsModule([&](PF_InData& in, PF_OutData&) -> PF_Err {
    PF_ParamDef mode{};
    PF_ParamDef filter{};
    in.inter.checkout_param(in.effect_ref, 1, 0, 0, 0, &mode);
    in.inter.checkout_param(in.effect_ref, 3, 0, 0, 0, &filter);
    EXPECT_EQ(host().ParamCheckoutsOutstanding(), 2);
    EXPECT_EQ(in.inter.checkin_param(in.effect_ref, &mode), PF_Err_NONE);
    // The first check-in used up this checkout, so a repeat is refused and cannot lower the count
    // a second time.
    EXPECT_EQ(in.inter.checkin_param(in.effect_ref, &mode), PF_Err_BAD_CALLBACK_PARAM);
    PF_ParamDef never{};
    EXPECT_EQ(in.inter.checkin_param(in.effect_ref, &never), PF_Err_BAD_CALLBACK_PARAM);
    // A refused checkout must not count, or the total below would be higher than 1.
    EXPECT_EQ(in.inter.checkout_param(in.effect_ref, 6, 0, 0, 0, &never), PF_Err_INVALID_INDEX);
    EXPECT_EQ(in.inter.checkout_param(in.effect_ref, 1, 0, 0, 0, nullptr),
              PF_Err_BAD_CALLBACK_PARAM);
    return PF_Err_NONE;
  });
  // Two checkouts less one check-in: `filter` is still out, and the end of the command does not
  // clear it.
  EXPECT_EQ(host().ParamCheckoutsOutstanding(), 1);
}

// Passes a whole definition for each parameter and then looks at which fields the host took over.
TEST_F(ParamsTest, UpdateParamUIKeepsFlagsAndNameButNotTheValue) {
  DeclareEffectParams();
  AsModule([&](PF_InData& in, PF_OutData&) -> PF_Err {
    const auto* utils = AcquireSuite<PF_ParamUtilsSuite3>(in, kPFParamUtilsSuite, 3);
    PF_ParamDef def{};
    in.inter.checkout_param(in.effect_ref, 2, 0, 0, 0, &def);
    def.ui_flags |= PF_PUI_DISABLED;
    std::strcpy(def.name_do_not_use_directly, "Input Layer");
    EXPECT_EQ(utils->PF_UpdateParamUI(in.effect_ref, 2, &def), PF_Err_NONE);
    // Carries the value 2 where the parameter holds 1; the call succeeds, but the 1 must stay.
    PF_ParamDef mode = Popup(2);
    EXPECT_EQ(utils->PF_UpdateParamUI(in.effect_ref, 1, &mode), PF_Err_NONE);
    EXPECT_EQ(utils->PF_UpdateParamUI(in.effect_ref, 6, &def), PF_Err_INVALID_INDEX);
    return PF_Err_NONE;
  });
  EXPECT_EQ(host().params()[2].ui_flags, PF_PUI_DISABLED);
  EXPECT_STREQ(host().params()[2].name_do_not_use_directly, "Input Layer");
  EXPECT_EQ(host().params()[1].u.pd.value, 1);
}

// `seen` starts at 0 and the declared value is 1, so reading 2 proves that the command was sent
// and carried the value set by the caller.
TEST_F(ParamsTest, UpdateParamsUICommandSeesTheCurrentValues) {
  DeclareEffectParams();
  host().SetParamValue(1, 2);
  A_long seen = 0;
  OnCommand([&](PF_Cmd cmd, PF_InData*, PF_OutData*, PF_ParamDef* params[], PF_LayerDef*, void*) {
    if (cmd == PF_Cmd_UPDATE_PARAMS_UI) {
      seen = params[1]->u.pd.value;
    }
    return PF_Err_NONE;
  });
  EXPECT_EQ(host().UpdateParamsUI(), PF_Err_NONE);
  EXPECT_EQ(seen, 2);
}

}  // namespace
