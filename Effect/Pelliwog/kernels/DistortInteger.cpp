// FilterImage8 and FilterImage16: bilinear distortion at 8 and 16 bits per channel. Both ignore
// the filter setting; the other filters exist only at float depth.
#include "PixelFunctions.h"
#include "PixelLanes.h"
#include "Sampling.h"

namespace pelliwog::kernels {
namespace {

struct Depth8 {
  using Pixel = PF_Pixel;
  // A single-precision division, not a multiplication by 1/255: the results differ.
  static __m128 Normalise(__m128 channels) { return _mm_div_ps(channels, Broadcast(255.0f)); }
};

struct Depth16 {
  using Pixel = PF_Pixel16;
  // Exactly value ÷ 32768; values above 32768 are used as they are.
  static __m128 Normalise(__m128 channels) { return _mm_mul_ps(channels, Broadcast(0x1p-15f)); }
};

template <typename Depth>
PF_Err DistortBilinear(void* refcon, A_long x, A_long y, typename Depth::Pixel* out) {
  using Pixel = typename Depth::Pixel;
  const auto* info = static_cast<const RenderInfo*>(refcon);
  if (info == nullptr) return PF_Err_NONE;
  if (!CanDistort(*info, x, y)) {
    *out = Pixel{};
    return PF_Err_NONE;
  }
  const Pixel map = PixelAt<Pixel>(*info->map_world, x, y);
  const PF_EffectWorld& input = *info->input_world;

  // All four channels normalised at once: red and green give the position, alpha the premultiply
  // factor.
  const __m128 normalised = Depth::Normalise(LanesOf(map).v);
  const SourceSplit split =
      SplitPosition(SourcePositionOf(normalised, SizeLanes(input), info->offset));

  const TapBase base = HeldBase<0, 1>(split.whole, SizeLanes(input));
  const A_long c0 = ClampColumn(base.column, input);
  const A_long c1 = ClampColumn(base.column + 1, input);
  const Pixel* r0 = RowOf<Pixel>(input, ClampStoredRow(base.row, input));
  const Pixel* r1 = RowOf<Pixel>(input, ClampStoredRow(base.row + 1, input));

  // The four weights w00 = a × b, w10 = a × fu, w01 = b × fv and w11 = fv × fu (a = 1 − fv,
  // b = 1 − fu) as one product (a, a, fv, fv) × (b, fu, b, fu).
  const __m128 fractions = split.fraction;                            // fu, fv, fu, fv
  const __m128 complements = _mm_sub_ps(Broadcast(1.0f), fractions);  // b, a, b, a
  const __m128 b_fu = _mm_unpacklo_ps(complements, fractions);        // b, fu, a, fv
  const __m128 weights = _mm_mul_ps(_mm_shuffle_ps(complements, fractions, _MM_SHUFFLE(1, 1, 1, 1)),
                                    _mm_shuffle_ps(b_fu, b_fu, _MM_SHUFFLE(1, 0, 1, 0)));
  // Row r0's two taps first, then the P01 term, then the P11 term.
  const PixelLanes sum =
      ((LanesOf(r0[c0]) * BroadcastLane<0>(weights) + LanesOf(r0[c1]) * BroadcastLane<1>(weights)) +
       LanesOf(r1[c0]) * BroadcastLane<2>(weights)) +
      LanesOf(r1[c1]) * BroadcastLane<3>(weights);

  // Every sum is finite and below 65535 × (65535 × 2^-15) < 2^17, whatever the 16-bit input and
  // premultiply factor, so truncating it to int32 is always defined.
  if (info->premultiply != 0) {
    const __m128 alpha = BroadcastLane<0>(normalised);
    StoreTruncated(sum * alpha, out);
    out->alpha = map.alpha;
  } else {
    StoreTruncated(sum, out);
  }
  return PF_Err_NONE;
}

}  // namespace
}  // namespace pelliwog::kernels

namespace kernels = pelliwog::kernels;

PF_Err FilterImage8(void* refcon, A_long x, A_long y, PF_Pixel* /*in*/, PF_Pixel* out) {
  return kernels::DistortBilinear<kernels::Depth8>(refcon, x, y, out);
}

PF_Err FilterImage16(void* refcon, A_long x, A_long y, PF_Pixel16* /*in*/, PF_Pixel16* out) {
  return kernels::DistortBilinear<kernels::Depth16>(refcon, x, y, out);
}
