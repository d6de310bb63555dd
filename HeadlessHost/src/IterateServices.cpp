// The three iterate suites: a pixel function run once per destination pixel on the host's
// worker threads, rows shared among them.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>

#include "CommandContext.h"
#include "Rects.h"
#include "ServiceTables.h"
#include "headless/Services.h"

namespace headless {
namespace {

template <class Pixel>
using PixelFunction = PF_Err (*)(void* refcon, A_long x, A_long y, Pixel* in, Pixel* out);

// Chunks per thread: enough for even shares and steady progress, few enough to cost nothing.
constexpr A_long kChunksPerThread = 8;

// True when every row of `world` holds `width` pixels, so no pixel is read past its row.
bool RowsHoldWidth(const PF_EffectWorld& world, std::size_t pixel_size) {
  return world.width >= 0 && world.height >= 0 &&
         std::llabs(static_cast<long long>(world.rowbytes)) >=
             static_cast<long long>(world.width) * static_cast<long long>(pixel_size);
}

template <class Pixel>
Pixel* RowOf(const PF_EffectWorld& world, A_long y) {
  return reinterpret_cast<Pixel*>(reinterpret_cast<char*>(world.data) +
                                  static_cast<std::ptrdiff_t>(y) * world.rowbytes);
}

// One row of the area: [left, covered) reads the source, [covered, right) a zeroed pixel.
template <class Pixel>
PF_Err RunRow(PixelFunction<Pixel> pix_fn, void* refcon, A_long y, A_long left, A_long covered,
              A_long right, Pixel* src_row, Pixel* dst_row) {
  for (A_long x = left; x < covered; ++x) {
    if (const PF_Err err = pix_fn(refcon, x, y, src_row + x, dst_row + x)) {
      return err;
    }
  }
  for (A_long x = covered; x < right; ++x) {
    Pixel zero{};  // fresh for every pixel, whatever the last call did to it
    if (const PF_Err err = pix_fn(refcon, x, y, &zero, dst_row + x)) {
      return err;
    }
  }
  return PF_Err_NONE;
}

template <class Pixel>
PF_Err Iterate(const char* service, PF_InData* in_data, A_long progress_base, A_long progress_final,
               PF_EffectWorld* src, const PF_Rect* area, void* refcon, PixelFunction<Pixel> pix_fn,
               PF_EffectWorld* dst) {
  const ServiceCall call(service);
  if (const auto stop = in_data ? call.Stop(in_data->effect_ref) : call.Stop()) {
    return *stop;
  }
  if (!in_data || !pix_fn || !dst || !RowsHoldWidth(*dst, sizeof(Pixel))) {
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  PF_LRect rect{0, 0, dst->width, dst->height};
  if (area) {
    rect = Intersect(rect, *area);
  }
  if (IsEmpty(rect)) {
    return PF_Err_NONE;
  }
  if (!dst->data) {
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  const bool src_has_pixels = src && src->data;
  if (src_has_pixels && !RowsHoldWidth(*src, sizeof(Pixel))) {
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  // Columns of the area that the source covers; rows it covers are checked row by row.
  const A_long covered_right =
      src_has_pixels ? std::clamp(src->width, rect.left, rect.right) : rect.left;

  CommandContext* command = &call.command();
  const auto& progress = call.host().progress;
  const A_long rows = rect.bottom - rect.top;
  std::atomic<PF_Err> first_error{PF_Err_NONE};
  std::mutex progress_mutex;
  A_long rows_done = 0;

  const auto run_rows = [&](A_long begin, A_long end) {
    const CommandScope scope(command);
    for (A_long row = begin; row < end; ++row) {
      if (first_error.load(std::memory_order_relaxed) != PF_Err_NONE) {
        return;  // another row failed: the call is over
      }
      const A_long y = rect.top + row;
      const bool src_row_exists = src_has_pixels && y < src->height;
      const PF_Err err = RunRow(
          pix_fn, refcon, y, rect.left, src_row_exists ? covered_right : rect.left, rect.right,
          src_row_exists ? RowOf<Pixel>(*src, y) : nullptr, RowOf<Pixel>(*dst, y));
      if (err != PF_Err_NONE) {
        PF_Err none = PF_Err_NONE;
        first_error.compare_exchange_strong(none, err);
        return;
      }
    }
    if (progress) {
      // Reported under a lock so that the values arrive in order.
      std::lock_guard<std::mutex> lock(progress_mutex);
      rows_done += end - begin;
      const long long span = static_cast<long long>(progress_final) - progress_base;
      progress(static_cast<A_long>(progress_base + span * rows_done / rows), progress_final);
    }
  };
  WorkerPool& pool = *call.host().pool;
  pool.Run(rows, std::max<A_long>(1, rows / (pool.threads() * kChunksPerThread)), run_rows);
  return first_error.load();
}

PF_Err Iterate8(PF_InData* in_data, A_long progress_base, A_long progress_final,
                PF_EffectWorld* src, const PF_Rect* area, void* refcon,
                PixelFunction<PF_Pixel8> pix_fn, PF_EffectWorld* dst) {
  return Iterate(service::kIterate8, in_data, progress_base, progress_final, src, area, refcon,
                 pix_fn, dst);
}

PF_Err Iterate16(PF_InData* in_data, A_long progress_base, A_long progress_final,
                 PF_EffectWorld* src, const PF_Rect* area, void* refcon,
                 PixelFunction<PF_Pixel16> pix_fn, PF_EffectWorld* dst) {
  return Iterate(service::kIterate16, in_data, progress_base, progress_final, src, area, refcon,
                 pix_fn, dst);
}

PF_Err IterateFloat(PF_InData* in_data, A_long progress_base, A_long progress_final,
                    PF_EffectWorld* src, const PF_Rect* area, void* refcon,
                    PixelFunction<PF_PixelFloat> pix_fn, PF_EffectWorld* dst) {
  return Iterate(service::kIterateFloat, in_data, progress_base, progress_final, src, area, refcon,
                 pix_fn, dst);
}

}  // namespace

PF_Iterate8Suite2 Iterate8Suite() {
  PF_Iterate8Suite2 suite{};
  suite.iterate = Iterate8;
  return suite;
}

PF_iterate16Suite2 Iterate16Suite() {
  PF_iterate16Suite2 suite{};
  suite.iterate = Iterate16;
  return suite;
}

PF_iterateFloatSuite2 IterateFloatSuite() {
  PF_iterateFloatSuite2 suite{};
  suite.iterate = IterateFloat;
  return suite;
}

}  // namespace headless
