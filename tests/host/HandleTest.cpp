// Host memory handles as the module uses them: *handle is the data, locks nest, disposal frees,
// and a bad handle is counted rather than touched.
#include <cstring>
#include <type_traits>

#include "HostTest.h"
#include "headless/Services.h"

namespace {

using HandleTest = HostTest;

TEST_F(HandleTest, HandlePointsAtItsDataWhichKeepsWhatWasWritten) {
  EXPECT_EQ(AsModule([&](PF_InData& in, PF_OutData&) -> PF_Err {
              PF_UtilCallbacks& utils = *in.utils;
              PF_Handle handle = utils.host_new_handle(16);
              EXPECT_NE(handle, nullptr);
              auto* data = static_cast<unsigned char*>(utils.host_lock_handle(handle));
              // Locking returns the same address that the handle points at, so code may reach the
              // data either way.
              EXPECT_EQ(static_cast<void*>(data), static_cast<void*>(*handle));
              EXPECT_EQ(utils.host_get_handle_size(handle), 16u);
              for (int i = 0; i < 16; ++i) {
                EXPECT_EQ(data[i], headless::kNewHandleFill) << "byte " << i;
              }
              // The text has 15 characters, and its terminator fills the sixteenth byte, so the
              // whole block is used.
              std::memcpy(data, "pre-render data", 16);
              utils.host_unlock_handle(handle);
              // Locks again to show that the contents outlast an unlock.
              EXPECT_STREQ(static_cast<const char*>(utils.host_lock_handle(handle)),
                           "pre-render data");
              utils.host_unlock_handle(handle);
              return PF_Err_NONE;
            }),
            PF_Err_NONE);
  // The handle is deliberately not disposed of, so one is still live after the command.
  EXPECT_EQ(host().LiveHandles(), 1);
  EXPECT_EQ(host().HandleAllocations(), 1);
}

TEST_F(HandleTest, LocksNestAndNeverGoBelowZero) {
  AsModule([&](PF_InData& in, PF_OutData&) -> PF_Err {
    PF_UtilCallbacks& utils = *in.utils;
    PF_Handle handle = utils.host_new_handle(8);
    utils.host_lock_handle(handle);
    utils.host_lock_handle(handle);
    EXPECT_EQ(host().HandleLocks(handle), 2);
    utils.host_unlock_handle(handle);
    EXPECT_EQ(host().HandleLocks(handle), 1);
    utils.host_unlock_handle(handle);
    // One unlock more than there were locks: the count goes 2, 1, 0 and then stays at 0.
    utils.host_unlock_handle(handle);
    EXPECT_EQ(host().HandleLocks(handle), 0);
    return PF_Err_NONE;
  });
}

TEST_F(HandleTest, DisposalFreesEvenALockedHandle) {
  AsModule([&](PF_InData& in, PF_OutData&) -> PF_Err {
    PF_UtilCallbacks& utils = *in.utils;
    PF_Handle kept = utils.host_new_handle(4);
    PF_Handle locked = utils.host_new_handle(4);
    utils.host_lock_handle(locked);
    utils.host_dispose_handle(locked);
    // -1 marks a handle that is no longer live, while 0 on the next line means live but unlocked.
    EXPECT_EQ(host().HandleLocks(locked), -1);
    EXPECT_EQ(host().HandleLocks(kept), 0);
    return PF_Err_NONE;
  });
  EXPECT_EQ(host().LiveHandles(), 1);
  // Counts every allocation made, so disposal lowers the live count to 1 but leaves this at 2.
  EXPECT_EQ(host().HandleAllocations(), 2);
  EXPECT_EQ(host().BadHandleDisposals(), 0);
}

TEST_F(HandleTest, UnknownOrDisposedHandlesAreCountedNotTouched) {
  AsModule([&](PF_InData& in, PF_OutData&) -> PF_Err {
    PF_UtilCallbacks& utils = *in.utils;
    PF_Handle handle = utils.host_new_handle(4);
    utils.host_dispose_handle(handle);
    // The second disposal of the same handle is the first bad one.
    utils.host_dispose_handle(handle);
    std::remove_pointer_t<PF_Handle> not_host_memory = nullptr;  // void* or, on macOS, char*
    // Has the right type but points at a local variable, so the host can recognise it only by
    // looking it up among its own handles.
    PF_Handle forged = &not_host_memory;
    utils.host_dispose_handle(forged);
    utils.host_dispose_handle(nullptr);
    EXPECT_EQ(utils.host_lock_handle(handle), nullptr);
    EXPECT_EQ(utils.host_lock_handle(forged), nullptr);
    utils.host_unlock_handle(forged);
    EXPECT_EQ(utils.host_get_handle_size(forged), 0u);
    return PF_Err_NONE;
  });
  // The repeated disposal, the forged handle and the null one make three.
  EXPECT_EQ(host().BadHandleDisposals(), 3);
  // Two locks, one unlock and one size query make four; disposals are counted apart.
  EXPECT_EQ(host().BadHandleUses(), 4);
  EXPECT_EQ(host().LiveHandles(), 0);
}

// Allocates through the suite, then locks and disposes through the utils table. Each service must
// count one call whichever table it came through, so a fault planned by name covers both routes.
TEST_F(HandleTest, SuiteAndUtilsServeTheSameHandles) {
  AsModule([&](PF_InData& in, PF_OutData&) -> PF_Err {
    const auto* suite = AcquireSuite<PF_HandleSuite1>(in, kPFHandleSuite, 2);
    EXPECT_NE(suite, nullptr);
    PF_Handle handle = suite->host_new_handle(32);
    EXPECT_EQ(in.utils->host_lock_handle(handle), *handle);
    EXPECT_EQ(suite->host_get_handle_size(handle), 32u);
    in.utils->host_dispose_handle(handle);
    in.pica_basicP->ReleaseSuite(kPFHandleSuite, 2);
    return PF_Err_NONE;
  });
  EXPECT_EQ(host().LiveHandles(), 0);
  EXPECT_EQ(host().CallCount(headless::service::kNewHandle), 1);
  EXPECT_EQ(host().CallCount(headless::service::kLockHandle), 1);
  EXPECT_EQ(host().CallCount(headless::service::kDisposeHandle), 1);
}

TEST_F(HandleTest, ResizeKeepsTheDataAndIsRefusedWhileLocked) {
  AsModule([&](PF_InData& in, PF_OutData&) -> PF_Err {
    const auto* suite = AcquireSuite<PF_HandleSuite1>(in, kPFHandleSuite, 2);
    PF_Handle handle = suite->host_new_handle(4);
    // The three letters and their terminator fill all 4 bytes. The lock taken here is still held
    // at the next line, which is why that resize is refused.
    std::memcpy(suite->host_lock_handle(handle), "abc", 4);
    EXPECT_EQ(suite->host_resize_handle(64, &handle), PF_Err_BAD_CALLBACK_PARAM);
    suite->host_unlock_handle(handle);
    EXPECT_EQ(suite->host_resize_handle(64, &handle), PF_Err_NONE);
    EXPECT_EQ(suite->host_get_handle_size(handle), 64u);
    // Locked afresh because a resize may move the data, so no pointer from before it may be used.
    const auto* data = static_cast<const unsigned char*>(suite->host_lock_handle(handle));
    EXPECT_STREQ(reinterpret_cast<const char*>(data), "abc");
    // Byte 63 is the last of the 64, so the fill must reach the end of the added part.
    EXPECT_EQ(data[63], headless::kNewHandleFill);
    in.pica_basicP->ReleaseSuite(kPFHandleSuite, 2);
    return PF_Err_NONE;
  });
}

TEST_F(HandleTest, AnAllocationBeyondWhatTheHostGrantsGivesNoHandle) {
  AsModule([&](PF_InData& in, PF_OutData&) -> PF_Err {
    // Asks for 2 to the power 40 bytes, or 1 TiB. The shift is done in the handle-size type
    // because it would overflow a 32-bit int.
    EXPECT_EQ(in.utils->host_new_handle(A_HandleSize{1} << 40), nullptr);
    return PF_Err_NONE;
  });
  EXPECT_EQ(host().LiveHandles(), 0);
  // A refused request doesn't count as an allocation.
  EXPECT_EQ(host().HandleAllocations(), 0);
}

}  // namespace
