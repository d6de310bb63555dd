// The tables a host hands its module are filled whole: every function member is set, those the
// host does not serve record their call and refuse it, and the reserved members read zero.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "HostTest.h"

namespace {

using TablesTest = HostTest;

// The offsets of the pointer-sized members of `table` that are null, but for `data_members`.
template <class Table>
std::vector<std::size_t> NullFunctions(const Table& table,
                                       const std::set<std::size_t>& data_members = {}) {
  // The walk goes in pointer-sized steps, so a size that is not a multiple of a pointer would make
  // the last step read beyond the table.
  static_assert(sizeof(Table) % sizeof(void*) == 0, "a table of pointer-sized members");
  std::vector<std::size_t> nulls;
  for (std::size_t offset = 0; offset < sizeof(Table); offset += sizeof(void*)) {
    void* member = nullptr;
    // Copying the bytes out lets one loop read function pointers of any signature as void*. It
    // relies on both kinds of pointer having one size, and on null being a null void* once copied.
    std::memcpy(&member, reinterpret_cast<const char*>(&table) + offset, sizeof member);
    // A null at an exempted offset is skipped. With 8-byte pointers, a table of three members
    // whose middle one is null gives {8}, which leads straight to the member when a test fails.
    if (!member && data_members.count(offset) == 0) {
      nulls.push_back(offset);
    }
  }
  return nulls;
}

// Takes its argument by reference so that an array keeps its full size; passed by value it would
// decay, and the bytes of a pointer would be tested instead. In a struct, padding bytes must be
// zero too.
template <class Bytes>
bool AllZero(const Bytes& bytes) {
  const auto* first = reinterpret_cast<const unsigned char*>(&bytes);
  for (std::size_t i = 0; i < sizeof bytes; ++i) {
    if (first[i] != 0) return false;
  }
  return true;
}

// Comparing with an empty list, rather than testing for emptiness, makes a failure print the
// offsets of the null members.
const std::vector<std::size_t> kNone;

TEST_F(TablesTest, EveryFunctionMemberIsSet) {
  AsModule([](PF_InData& in, PF_OutData&) -> PF_Err {
    // Everything from reserved_str to the end of the struct is exempted as data, so a function
    // member placed after it would go unchecked here.
    const std::size_t reserved_from = offsetof(PF_InteractCallbacks, reserved_str);
    std::set<std::size_t> inter_data;
    for (std::size_t offset = reserved_from; offset < sizeof in.inter; offset += sizeof(void*)) {
      inter_data.insert(offset);
    }
    EXPECT_EQ(NullFunctions(in.inter, inter_data), kNone) << "inter";
    // Offsets count from the start of the outer table, so a member of the nested ansi block needs
    // the block's offset added to its own. Each exemption covers one pointer-sized slot, and works
    // only if the walk lands on exactly that offset.
    EXPECT_EQ(NullFunctions(*in.utils, {offsetof(PF_UtilCallbacks, get_batch_func_is_deprecated),
                                        offsetof(PF_UtilCallbacks, ansi) +
                                            offsetof(PF_ANSICallbacksBlock, unused_longA),
                                        offsetof(PF_UtilCallbacks, reserved)}),
              kNone)
        << "utils";
    EXPECT_EQ(NullFunctions(*in.pica_basicP), kNone) << "basic suite";
    EXPECT_EQ(NullFunctions(*AcquireSuite<PF_HandleSuite1>(in, kPFHandleSuite, 1)), kNone);
    EXPECT_EQ(NullFunctions(*AcquireSuite<PF_WorldSuite2>(in, kPFWorldSuite, 2)), kNone);
    EXPECT_EQ(NullFunctions(*AcquireSuite<PF_ParamUtilsSuite3>(in, kPFParamUtilsSuite, 3)), kNone);
    EXPECT_EQ(NullFunctions(*AcquireSuite<PF_WorldTransformSuite1>(in, kPFWorldTransformSuite, 1)),
              kNone);
    EXPECT_EQ(NullFunctions(*AcquireSuite<PF_Iterate8Suite2>(in, kPFIterate8Suite, 2)), kNone);
    EXPECT_EQ(NullFunctions(*AcquireSuite<PF_iterate16Suite2>(in, kPFIterate16Suite, 2)), kNone);
    EXPECT_EQ(NullFunctions(*AcquireSuite<PF_iterateFloatSuite2>(in, kPFIterateFloatSuite, 2)),
              kNone);
    return PF_Err_NONE;
  });
  EXPECT_TRUE(host().ForbiddenCalls().empty()) << "looking at a table calls nothing";
}

// Checks the contents of reserved members that the walk over function members has to pass over,
// and of the sound structs on both the input and the output side.
TEST_F(TablesTest, ReservedAndSoundMembersReadZero) {
  AsModule([](PF_InData& in, PF_OutData& out) -> PF_Err {
    EXPECT_TRUE(AllZero(in.inter.reserved_str));
    EXPECT_TRUE(AllZero(in.inter.reserved));
    EXPECT_EQ(in.reserved, 0);
    EXPECT_TRUE(AllZero(in.src_snd));
    EXPECT_TRUE(AllZero(out.dest_snd));
    EXPECT_TRUE(AllZero(in.utils->reserved));
    EXPECT_TRUE(AllZero(in.utils->ansi.unused_longA));
    return PF_Err_NONE;
  });
}

// How a refusal shows depends on the return type: an error code where there is one, and 0.0 from
// sin, which has no way to report an error.
TEST_F(TablesTest, AMemberTheHostDoesNotServeRecordsItsCallAndRefusesIt) {
  AsModule([](PF_InData& in, PF_OutData&) -> PF_Err {
    EXPECT_EQ(in.utils->begin_sampling(in.effect_ref, 0, 0, nullptr), PF_Err_INVALID_CALLBACK);
    EXPECT_EQ(in.utils->app(in.effect_ref, 1, 2, 3), PF_Err_INVALID_CALLBACK);
    EXPECT_EQ(in.utils->ansi.sin(1.0), 0.0);
    EXPECT_EQ(in.inter.register_ui(in.effect_ref, nullptr), PF_Err_INVALID_CALLBACK);
    // The pointer starts out holding its own address, a value no allocation could return, so both
    // a new block and a reset to null would be noticed.
    void* block = &block;
    EXPECT_NE(in.pica_basicP->AllocateBlock(16, &block), 0);
    EXPECT_EQ(block, &block) << "nothing allocated";
    const auto* iterate8 = AcquireSuite<PF_Iterate8Suite2>(in, kPFIterate8Suite, 2);
    EXPECT_EQ(iterate8->iterate_generic(4, nullptr, nullptr), PF_Err_INVALID_CALLBACK);
    return PF_Err_NONE;
  });
  // The record keeps the order of the calls, so this list must follow the order of the calls
  // above.
  const std::vector<std::string> expected = {"utils.begin_sampling",
                                             "utils.app",
                                             "utils.ansi.sin",
                                             "inter.register_ui",
                                             "SPBasicSuite.AllocateBlock",
                                             "PF_Iterate8Suite2.iterate_generic"};
  EXPECT_EQ(host().ForbiddenCalls(), expected);
  host().ResetCounts();
  EXPECT_EQ(host().ForbiddenCalls(), expected) << "kept whatever the counts";
}

}  // namespace
