// The records each command starts from: fresh by default, the caller's presets when kept, and
// always naming the command they belong to.
#include "HostTest.h"

namespace {

using RecordsTest = HostTest;

TEST_F(RecordsTest, EachCommandStartsFromFreshRecords) {
  AsModule([](PF_InData& in, PF_OutData& out) -> PF_Err {
    out.out_flags = PF_OutFlag_FORCE_RERENDER;
    in.current_time = -1;
    return PF_Err_NONE;
  });
  AsModule([](PF_InData& in, PF_OutData& out) -> PF_Err {
    EXPECT_EQ(out.out_flags, 0);
    EXPECT_NE(in.current_time, -1);
    EXPECT_NE(in.utils, nullptr);
    EXPECT_NE(in.pica_basicP, nullptr);
    return PF_Err_NONE;
  });
}

TEST_F(RecordsTest, KeptRecordsCarryTheCallersPresetsButNameTheNewCommand) {
  host().set_keep_records(true);
  host().last_out_data().out_flags = PF_OutFlag_DEEP_COLOR_AWARE;
  host().last_in_data().current_time = 48;
  AsModule([](PF_InData& in, PF_OutData& out) -> PF_Err {
    EXPECT_EQ(out.out_flags, PF_OutFlag_DEEP_COLOR_AWARE);
    EXPECT_EQ(in.current_time, 48);
    PF_ParamDef def{};
    EXPECT_EQ(in.inter.checkout_param(in.effect_ref, 0, 0, 0, 0, &def), PF_Err_NONE);
    return PF_Err_NONE;
  });
}

}  // namespace
