// FilterImage32: distortion at float depth, with the filter chosen in RenderInfo::filter.
//
//   1 nearest   the pixel at floor(u + 0.5), floor(v + 0.5), copied whole
//   2 bilinear  2 × 2 taps at offsets 0, +1; linear interpolation in difference form
//   3 bicubic   4 × 4 taps at offsets −1 … +2; Catmull–Rom (a = −0.5), weights not normalised
//   4 lanczos6  6 × 6 taps at offsets −2 … +3; Lanczos of order 3, normalised weights
//
// Any other filter value writes nothing. Channels are neither normalised nor clamped: negative
// values, overshoot, infinities and NaN pass through as the arithmetic makes them.
//
// This function takes any record and checks it on every call; the render handler hands the host
// the prepared functions of DistortFloatPrepared.h instead, which give the same bits.
#include <array>

#include "FloatFilters.h"
#include "FloatTaps.h"
#include "LanczosWeights.h"
#include "PixelFunctions.h"
#include "Sampling.h"

namespace pelliwog::kernels {
namespace {

// The grid's taps from a base position held within the image's reach, every column and row
// clamped in 64-bit integers.
template <int kTaps, int kFirst>
TapGrid<kTaps> HeldTaps(const PF_EffectWorld& input, const TapBase& base) {
  TapGrid<kTaps> grid;
  for (int k = 0; k < kTaps; ++k) {
    grid.column_bytes[k] =
        static_cast<std::ptrdiff_t>(ClampColumn(base.column + kFirst + k, input)) *
        static_cast<std::ptrdiff_t>(sizeof(PF_PixelFloat));
    grid.rows[k] = reinterpret_cast<const char*>(
        RowOf<PF_PixelFloat>(input, ClampStoredRow(base.row + kFirst + k, input)));
  }
  return grid;
}

template <int kTaps, int kFirst>
TapGrid<kTaps> GridAt(const PF_EffectWorld& input, const SourceSplit& split) {
  return HeldTaps<kTaps, kFirst>(
      input, HeldBase<kFirst, kFirst + kTaps - 1>(split.whole, SizeLanes(input)));
}

// The output pixel: the filtered channels as they are, or under the premultiply rule.
void Output(PixelLanes filtered, Float4 map, bool premultiply, PF_PixelFloat* out) {
  Store(premultiply ? Premultiplied(filtered, map) : filtered, out);
}

void Nearest(const PF_EffectWorld& input, Float4 uv, Float4 map, bool premultiply,
             PF_PixelFloat* out) {
  const PixelIndex index = NearestIndex(uv, SizeLanes(input));
  const PF_PixelFloat& p = PixelAt<PF_PixelFloat>(input, index.column, index.stored_row);
  if (premultiply) {
    Store(Premultiplied(LanesOf(p), map), out);
  } else {
    *out = p;
  }
}

void BilinearFilter(const PF_EffectWorld& input, Float4 uv, Float4 map, bool premultiply,
                    PF_PixelFloat* out) {
  const SourceSplit split = SplitPosition(uv);
  Output(Bilinear(GridAt<2, 0>(input, split), split.fraction), map, premultiply, out);
}

void BicubicFilter(const PF_EffectWorld& input, Float4 uv, Float4 map, bool premultiply,
                   PF_PixelFloat* out) {
  const SourceSplit split = SplitPosition(uv);
  Output(Bicubic(GridAt<4, -1>(input, split), split.fraction), map, premultiply, out);
}

void Lanczos6Filter(const PF_EffectWorld& input, Float4 uv, Float4 map, bool premultiply,
                    PF_PixelFloat* out) {
  const SourceSplit split = SplitPosition(uv);
  const std::array<float, 6> wx = lanczos_compute_weights(split.fu());
  const std::array<float, 6> wy = lanczos_compute_weights(split.fv());
  Output(Lanczos6(GridAt<6, -2>(input, split), wx, wy), map, premultiply, out);
}

using Filter = void (*)(const PF_EffectWorld& input, Float4 uv, Float4 map, bool premultiply,
                        PF_PixelFloat* out);

// The steps every filter shares: the call contract, the map pixel, the source position. Each
// filter gets a function of its own, which the pixel function jumps to: a nearest-neighbour pixel
// then saves no more registers than nearest neighbour needs.
template <Filter kFilter>
[[gnu::noinline]] PF_Err Distort(const RenderInfo& info, A_long x, A_long y, PF_PixelFloat* out) {
  if (!CanDistort(info, x, y)) {
    *out = PF_PixelFloat{};
    return PF_Err_NONE;
  }
  const Float4 map = LanesOf(PixelAt<PF_PixelFloat>(*info.map_world, x, y)).lanes;
  const PF_EffectWorld& input = *info.input_world;
  kFilter(input, SourcePositionOf(map, SizeLanes(input), info.offset), map, info.premultiply != 0,
          out);
  return PF_Err_NONE;
}

}  // namespace
}  // namespace pelliwog::kernels

PF_Err FilterImage32(void* refcon, A_long x, A_long y, PF_PixelFloat* /*in*/, PF_PixelFloat* out) {
  namespace k = pelliwog::kernels;
  const auto* info = static_cast<const RenderInfo*>(refcon);
  if (info == nullptr) return PF_Err_NONE;
  switch (info->filter) {
    case FILTER_NEAREST:
      return k::Distort<k::Nearest>(*info, x, y, out);
    case FILTER_BILINEAR:
      return k::Distort<k::BilinearFilter>(*info, x, y, out);
    case FILTER_BICUBIC:
      return k::Distort<k::BicubicFilter>(*info, x, y, out);
    case FILTER_LANCZOS6:
      return k::Distort<k::Lanczos6Filter>(*info, x, y, out);
  }
  return PF_Err_NONE;  // an unknown filter writes nothing
}
