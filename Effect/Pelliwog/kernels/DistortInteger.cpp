// FilterImage8 and FilterImage16: bilinear distortion at 8 and 16 bits per channel. Both ignore
// the filter setting; the other filters exist only at float depth.
#include "PixelFunctions.h"
#include "PixelLanes.h"
#include "Sampling.h"

namespace pelliwog::kernels {
namespace {

struct Depth8 {
  using Pixel = PF_Pixel;
  using Channel = A_u_char;
  // A single-precision division, not a multiplication by 1/255: the results differ.
  static float Normalise(Channel value) { return static_cast<float>(value) / 255.0f; }
};

struct Depth16 {
  using Pixel = PF_Pixel16;
  using Channel = A_u_short;
  // Exactly value ÷ 32768; values above 32768 are used as they are.
  static float Normalise(Channel value) { return static_cast<float>(value) * 0x1p-15f; }
};

template <typename Depth>
PF_Err DistortBilinear(void* refcon, A_long x, A_long y, typename Depth::Pixel* out) {
  using Pixel = typename Depth::Pixel;
  using Channel = typename Depth::Channel;
  const auto* info = static_cast<const RenderInfo*>(refcon);
  if (info == nullptr) return PF_Err_NONE;
  if (!CanDistort(*info, x, y)) {
    *out = Pixel{};
    return PF_Err_NONE;
  }
  const Pixel map = PixelAt<Pixel>(*info->map_world, x, y);
  const PF_EffectWorld& input = *info->input_world;

  float u = Depth::Normalise(map.red) * static_cast<float>(input.width);
  float v = Depth::Normalise(map.green) * static_cast<float>(input.height);
  if (info->offset == kOffsetHalfPixel) {
    u = u - 0.5f;
    v = v - 0.5f;
  }
  const AxisSplit su = SplitCoordinate(u, kNanColumnPosition);
  const AxisSplit sv = SplitCoordinate(v, kNanRowPosition);
  const float fu = su.fraction;
  const float fv = sv.fraction;

  const A_long c0 = ClampColumn(su.base, input);
  const A_long c1 = ClampColumn(su.base + 1, input);
  const Pixel* r0 = RowOf<Pixel>(input, ClampStoredRow(sv.base, input));
  const Pixel* r1 = RowOf<Pixel>(input, ClampStoredRow(sv.base + 1, input));

  const float a = 1.0f - fv;
  const float b = 1.0f - fu;
  const float w00 = a * b;
  const float w10 = a * fu;
  const float w01 = b * fv;
  const float w11 = fv * fu;
  // Row r0's two taps first, then the P01 term, then the P11 term.
  const PixelLanes sum = ((LanesOf(r0[c0]) * w00 + LanesOf(r0[c1]) * w10) + LanesOf(r1[c0]) * w01) +
                         LanesOf(r1[c1]) * w11;

  // Every sum is finite and below 65535 × (65535 × 2^-15) < 2^17, whatever the 16-bit input and
  // premultiply factor, so truncating it to int32 is always defined.
  const float* s = sum.lane;
  Pixel result;
  if (info->premultiply != 0) {
    const float alpha = Depth::Normalise(map.alpha);
    result.alpha = map.alpha;
    result.red = TruncateToChannel<Channel>(s[1] * alpha);
    result.green = TruncateToChannel<Channel>(s[2] * alpha);
    result.blue = TruncateToChannel<Channel>(s[3] * alpha);
  } else {
    result.alpha = TruncateToChannel<Channel>(s[0]);
    result.red = TruncateToChannel<Channel>(s[1]);
    result.green = TruncateToChannel<Channel>(s[2]);
    result.blue = TruncateToChannel<Channel>(s[3]);
  }
  *out = result;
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
