// Iterate at each depth: every destination pixel of the area exactly once, with its own
// coordinates, destination and source pixel (a zeroed one where the source ends), on any number
// of threads, with progress in order up to the range's end.
#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "HostTest.h"
#include "headless/World.h"

namespace {

using headless::Depth;
using headless::World;

// The destination is larger than the source both ways, and both have padded rows.
constexpr A_long kDstWidth = 37;
// A 37 by 23 destination over a 30 by 20 source leaves 851 - 600 = 251 destination pixels with no
// source pixel: columns 30 to 36 and rows 20 to 22.
constexpr A_long kDstHeight = 23;
constexpr A_long kSrcWidth = 30;
constexpr A_long kSrcHeight = 20;
// The range starts above zero and spans 100 steps over 23 rows at most, so reports that counted
// plain rows from zero would miss both its ends.
constexpr A_long kProgressBase = 10;
constexpr A_long kProgressFinal = 110;

// Reaches CountVisit through the refcon and is shared by all threads of one iterate call. The
// counter is therefore atomic, while the two world pointers stay fixed during the call.
struct Visit {
  const World* src;
  World* dst;
  std::atomic<int> misplaced{0};
};

// Works for the three pixel types because they share their field names; for float pixels the
// comparison with 0 is exact.
template <class Pixel>
bool IsZero(const Pixel& pixel) {
  return pixel.alpha == 0 && pixel.red == 0 && pixel.green == 0 && pixel.blue == 0;
}

// Counts the visit in the destination pixel's alpha, after checking what it was handed.
template <class Pixel>
PF_Err CountVisit(void* refcon, A_long x, A_long y, Pixel* in, Pixel* out) {
  // Checks addresses rather than colours: `in` and `out` must point at the very pixels at (x, y),
  // which also proves that row padding was stepped over. Outside the source there is no address to
  // expect, so only there is `*in` read and compared with zero, as at x = 30, y = 0.
  auto& visit = *static_cast<Visit*>(refcon);
  const bool in_source = x < kSrcWidth && y < kSrcHeight;
  if (out != visit.dst->row<Pixel>(y) + x ||
      (in_source ? in != visit.src->row<Pixel>(y) + x : !IsZero(*in))) {
    // Returning no error lets the iteration go on, so the total tells how many visits were wrong.
    // The pixel's alpha stays uncounted.
    ++visit.misplaced;
    return PF_Err_NONE;
  }
  // Adding instead of storing 1 makes a second visit show up as 2. The sum needs no lock as long
  // as the host gives each pixel to one thread, and it relies on alpha being 0 before the run.
  out->alpha = out->alpha + 1;
  return PF_Err_NONE;
}

template <class Pixel>
int VisitsAt(const World& world, A_long x, A_long y) {
  // The counts are small whole numbers, so the cast loses nothing even for a float alpha.
  return static_cast<int>(world.row<Pixel>(y)[x].alpha);
}

// Acquires the suite, makes one iterate call over the fixed progress range and gives the suite
// back. Callers name both types, since the suite's type cannot be deduced from the arguments. A
// null `src` or `area` is passed on as it is.
template <class Suite, class Pixel>
PF_Err IterateWith(PF_InData& in, const char* name, int32_t version, PF_EffectWorld* src,
                   const PF_Rect* area, void* refcon,
                   PF_Err (*pix_fn)(void*, A_long, A_long, Pixel*, Pixel*), PF_EffectWorld* dst) {
  const Suite* suite = AcquireSuite<Suite>(in, name, version);
  const PF_Err err =
      suite->iterate(&in, kProgressBase, kProgressFinal, src, area, refcon, pix_fn, dst);
  // Released before the error is returned, so a failing iteration keeps acquires and releases
  // balanced too.
  in.pica_basicP->ReleaseSuite(name, version);
  return err;
}

// Runs `pix_fn` of the right pixel type through the iterate suite of `depth`.
template <class Function8, class Function16, class FunctionFloat>
PF_Err IterateAt(Depth depth, PF_InData& in, PF_EffectWorld* src, const PF_Rect* area, void* refcon,
                 Function8 fn8, Function16 fn16, FunctionFloat fn_float, PF_EffectWorld* dst) {
  // Of the three functions only the one matching the depth is used; the suite, its name and the
  // pixel type have to change together in each case.
  switch (depth) {
    case Depth::k8:
      return IterateWith<PF_Iterate8Suite2, PF_Pixel8>(in, kPFIterate8Suite, 2, src, area, refcon,
                                                       fn8, dst);
    case Depth::k16:
      return IterateWith<PF_iterate16Suite2, PF_Pixel16>(in, kPFIterate16Suite, 2, src, area,
                                                         refcon, fn16, dst);
    case Depth::k32:
      return IterateWith<PF_iterateFloatSuite2, PF_PixelFloat>(in, kPFIterateFloatSuite, 2, src,
                                                               area, refcon, fn_float, dst);
  }
  // Reached only if `depth` holds none of the three enumerators.
  return PF_Err_BAD_CALLBACK_PARAM;
}

int VisitsAt(Depth depth, const World& world, A_long x, A_long y) {
  switch (depth) {
    case Depth::k8:
      return VisitsAt<PF_Pixel8>(world, x, y);
    case Depth::k16:
      return VisitsAt<PF_Pixel16>(world, x, y);
    case Depth::k32:
      return VisitsAt<PF_PixelFloat>(world, x, y);
  }
  // No expected count is -1, so an unknown depth fails the comparison instead of passing as "not
  // visited".
  return -1;
}

struct AreaCase {
  const char* label;
  std::optional<PF_Rect> rect;  // none: the whole destination
};

// Edges are left, top, right, bottom, with right and bottom exclusive. Interior covers 17 by 13
// pixels. Overhanging leaves columns 0 to 36 and rows 12 to 22, that is 37 by 11, once cut to the
// destination. Empty has ten rows but no width.
const AreaCase kAreas[] = {
    {"Whole", std::nullopt},
    {"Interior", PF_Rect{3, 2, 20, 15}},
    {"Overhanging", PF_Rect{-5, 12, 50, 40}},
    {"Empty", PF_Rect{10, 10, 10, 20}},
};

const std::pair<const char*, Depth> kDepths[] = {
    {"8bit", Depth::k8}, {"16bit", Depth::k16}, {"Float", Depth::k32}};

// Combines three thread counts, four areas and three depths into 36 cases.
class IterateCoverage : public HostTest,
                        public ::testing::WithParamInterface<
                            std::tuple<int, AreaCase, std::pair<const char*, Depth>>> {};

// Runs CountVisit over the area, then reads the counts back from the destination's alpha. Pixels
// outside the area must still be 0, so writing too much fails just as skipping a pixel does.
TEST_P(IterateCoverage, VisitsEachAreaPixelOnceWithItsOwnPixels) {
  const auto& [threads, area, depth_case] = GetParam();
  const Depth depth = depth_case.second;
  host().SetIterateThreads(threads);
  // If the host took another thread count, the cases would no longer differ in what they exercise,
  // so the test stops here.
  ASSERT_EQ(host().iterate_threads(), threads);
  // Guards the list in case reports arrive from more than one thread. The list keeps their order
  // of arrival, which is what is checked below.
  std::mutex progress_mutex;
  std::vector<std::pair<A_long, A_long>> progress;
  host().SetProgressCallback([&](A_long done, A_long total) {
    std::lock_guard<std::mutex> lock(progress_mutex);
    progress.emplace_back(done, total);
  });
  // Source and destination get different padding as well as different widths, so using one world's
  // row length for the other gives wrong addresses.
  World src(kSrcWidth, kSrcHeight, depth, 4);
  World dst(kDstWidth, kDstHeight, depth, 12);
  Visit visit{&src, &dst};

  const PF_Err err = AsModule([&](PF_InData& in, PF_OutData&) -> PF_Err {
    // A null area asks for the whole destination.
    return IterateAt(depth, in, src.get(), area.rect ? &*area.rect : nullptr, &visit,
                     CountVisit<PF_Pixel8>, CountVisit<PF_Pixel16>, CountVisit<PF_PixelFloat>,
                     dst.get());
  });

  EXPECT_EQ(err, PF_Err_NONE);
  EXPECT_EQ(visit.misplaced, 0);
  const PF_Rect rect = area.rect.value_or(PF_Rect{0, 0, kDstWidth, kDstHeight});
  for (A_long y = 0; y < kDstHeight; ++y) {
    for (A_long x = 0; x < kDstWidth; ++x) {
      // The overhanging rectangle needs no cutting here, because x and y never leave the
      // destination.
      const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
      ASSERT_EQ(VisitsAt(depth, dst, x, y), inside ? 1 : 0) << "pixel " << x << "," << y;
    }
  }
  // With no pixel to visit there must be no progress report either, not even a final one.
  const bool empty = rect.left >= rect.right || rect.top >= rect.bottom;
  if (empty) {
    EXPECT_TRUE(progress.empty());
    return;
  }
  ASSERT_FALSE(progress.empty());
  // The last report must be exactly 110, however the rows were shared out among threads.
  EXPECT_EQ(progress.back().first, kProgressFinal);
  for (std::size_t i = 0; i < progress.size(); ++i) {
    EXPECT_EQ(progress[i].second, kProgressFinal);
    // Equal neighbours are allowed, a step back is not. The first report is measured against the
    // base, 10.
    EXPECT_GE(progress[i].first, i ? progress[i - 1].first : kProgressBase) << "report " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Host, IterateCoverage,
                         ::testing::Combine(::testing::Values(1, 2, 5), ::testing::ValuesIn(kAreas),
                                            ::testing::ValuesIn(kDepths)),
                         [](const auto& info) {
                           // Gives names such as Threads2_Overhanging_16bit. GoogleTest needs them
                           // unique and made of letters, digits and underscores.
                           return "Threads" + std::to_string(std::get<0>(info.param)) + "_" +
                                  std::get<1>(info.param).label + "_" +
                                  std::get<2>(info.param).first;
                         });

// Fails at one pixel; counts every call.
struct FailAt {
  // Position of the failing pixel; set before the run and only read by the threads.
  A_long x;
  A_long y;
  std::atomic<int> calls{0};
  std::atomic<bool> passed_failure{false};  // a later pixel of the same row ran
};

// Only later pixels of the failing row count as having passed the failure. Other rows may already
// be running on other threads when it happens, so nothing is held against them.
PF_Err FailAtPixel(void* refcon, A_long x, A_long y, PF_Pixel8*, PF_Pixel8*) {
  auto& fail = *static_cast<FailAt*>(refcon);
  ++fail.calls;
  if (y == fail.y && x > fail.x) {
    fail.passed_failure = true;
  }
  return x == fail.x && y == fail.y ? PF_Interrupt_CANCEL : PF_Err_NONE;
}

class IterateFailure : public HostTest, public ::testing::WithParamInterface<int> {};

// Passes neither source nor area, so the whole 37 by 23 destination is due.
TEST_P(IterateFailure, ReturnsThePixelFunctionsCodeAndStopsItsRow) {
  host().SetIterateThreads(GetParam());
  World dst(kDstWidth, kDstHeight, Depth::k8);
  FailAt fail{5, 7};
  const PF_Err err = AsModule([&](PF_InData& in, PF_OutData&) -> PF_Err {
    return IterateWith<PF_Iterate8Suite2, PF_Pixel8>(in, kPFIterate8Suite, 2, nullptr, nullptr,
                                                     &fail, FailAtPixel, dst.get());
  });
  EXPECT_EQ(err, PF_Interrupt_CANCEL);
  EXPECT_FALSE(fail.passed_failure);
  // Stopping row 7 at x = 5 alone skips its 31 remaining pixels, so at most 820 of the 851 calls
  // can happen, whatever the other threads do.
  EXPECT_LT(fail.calls, kDstWidth * kDstHeight);
}

INSTANTIATE_TEST_SUITE_P(Host, IterateFailure, ::testing::Values(1, 4),
                         [](const auto& info) { return "Threads" + std::to_string(info.param); });

using IterateTest = HostTest;

// Counts its calls through the refcon, so that a refusal that comes only after some work has begun
// is noticed.
PF_Err NeverCalled(void* refcon, A_long, A_long, PF_PixelFloat*, PF_PixelFloat*) {
  ++*static_cast<std::atomic<int>*>(refcon);
  return PF_Err_NONE;
}

// Each call has exactly one thing wrong, so each check is tested by itself.
TEST_F(IterateTest, RefusesWorldsItCannotWalkSafely) {
  World narrow(8, 4, Depth::k8);  // rows of 8 bytes per pixel too few for float pixels
  World wide(8, 4, Depth::k32);
  std::atomic<int> calls{0};
  AsModule([&](PF_InData& in, PF_OutData&) -> PF_Err {
    const auto* suite = AcquireSuite<PF_iterateFloatSuite2>(in, kPFIterateFloatSuite, 2);
    // As the destination: eight 8-bit pixels fill 32 bytes, while eight float pixels need 128.
    EXPECT_EQ(suite->iterate(&in, 0, 4, nullptr, nullptr, &calls, NeverCalled, narrow.get()),
              PF_Err_BAD_CALLBACK_PARAM);
    // The same world as the source, this time with a destination that fits.
    EXPECT_EQ(suite->iterate(&in, 0, 4, narrow.get(), nullptr, &calls, NeverCalled, wide.get()),
              PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(suite->iterate(&in, 0, 4, nullptr, nullptr, &calls, NeverCalled, nullptr),
              PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(suite->iterate(&in, 0, 4, nullptr, nullptr, &calls, nullptr, wide.get()),
              PF_Err_BAD_CALLBACK_PARAM);
    return PF_Err_NONE;
  });
  EXPECT_EQ(calls, 0);
}

// Allocates a handle from inside the pixel function, as code on a worker thread.
struct WorkerCalls {
  // Set inside the command, before the iteration starts, because the callbacks come from that
  // command's PF_InData.
  PF_UtilCallbacks* utils;
  std::atomic<int> handles{0};
};

// The handles are left allocated on purpose: the test compares the host's live count with the
// number handed out.
PF_Err AllocateFromPixel(void* refcon, A_long, A_long, PF_Pixel8*, PF_Pixel8*) {
  auto& calls = *static_cast<WorkerCalls*>(refcon);
  if (calls.utils->host_new_handle(1)) {
    ++calls.handles;
  }
  return PF_Err_NONE;
}

TEST_F(IterateTest, PixelFunctionsOnWorkerThreadsReachTheirCommandsServices) {
  host().SetIterateThreads(4);
  World dst(64, 64, Depth::k8);
  WorkerCalls calls;
  AsModule([&](PF_InData& in, PF_OutData&) -> PF_Err {
    calls.utils = in.utils;
    return IterateWith<PF_Iterate8Suite2, PF_Pixel8>(in, kPFIterate8Suite, 2, nullptr, nullptr,
                                                     &calls, AllocateFromPixel, dst.get());
  });
  // Both counts must be 4096. The first shows that no allocation failed on a worker thread, the
  // second that all of them were booked with this host.
  EXPECT_EQ(calls.handles, 64 * 64);
  EXPECT_EQ(host().LiveHandles(), 64 * 64);
}

}  // namespace
