// FilterImage8_blank, FilterImage16_blank and FilterImage32_blank: the identity ST map. Each pixel
// holds the normalised position of its own centre, s = (x + 0.5) ÷ W across and
// t = 1 − (y + 0.5) ÷ H up from the bottom, with W and H the map world's size (never the output's):
// exactly what the distortion kernels decode with the half-pixel offset. Alpha is full scale and
// blue 0. Only the map world's width and height are read.
#include "PixelFunctions.h"
#include "Sampling.h"

namespace pelliwog::kernels {
namespace {

struct CentrePosition {
  float s;
  float t;
};

CentrePosition CentreOf(A_long x, A_long y, const PF_EffectWorld& map) {
  const float s = (static_cast<float>(x) + 0.5f) / static_cast<float>(map.width);
  const float t = 1.0f - ((static_cast<float>(y) + 0.5f) / static_cast<float>(map.height));
  return {s, t};
}

// Inside the map s and t lie strictly between 0 and 1: the channels never reach full scale.
PF_Pixel Encode8(const CentrePosition& c) {
  return {255, TruncateToChannel<A_u_char>(c.s * 255.0f), TruncateToChannel<A_u_char>(c.t * 255.0f),
          0};
}

PF_Pixel16 Encode16(const CentrePosition& c) {
  return {32768, TruncateToChannel<A_u_short>(c.s * 32768.0f),
          TruncateToChannel<A_u_short>(c.t * 32768.0f), 0};
}

PF_PixelFloat EncodeFloat(const CentrePosition& c) { return {1.0f, c.s, c.t, 0.0f}; }

template <typename Pixel, Pixel (*Encode)(const CentrePosition&)>
PF_Err WriteBlank(void* refcon, A_long x, A_long y, Pixel* out) {
  const auto* info = static_cast<const RenderInfo*>(refcon);
  if (info == nullptr) return PF_Err_NONE;
  if (!Covers(info->map_world, x, y)) {
    *out = Pixel{};
    return PF_Err_NONE;
  }
  *out = Encode(CentreOf(x, y, *info->map_world));
  return PF_Err_NONE;
}

}  // namespace
}  // namespace pelliwog::kernels

namespace kernels = pelliwog::kernels;

PF_Err FilterImage8_blank(void* refcon, A_long x, A_long y, PF_Pixel* /*in*/, PF_Pixel* out) {
  return kernels::WriteBlank<PF_Pixel, kernels::Encode8>(refcon, x, y, out);
}

PF_Err FilterImage16_blank(void* refcon, A_long x, A_long y, PF_Pixel16* /*in*/, PF_Pixel16* out) {
  return kernels::WriteBlank<PF_Pixel16, kernels::Encode16>(refcon, x, y, out);
}

PF_Err FilterImage32_blank(void* refcon, A_long x, A_long y, PF_PixelFloat* /*in*/,
                           PF_PixelFloat* out) {
  return kernels::WriteBlank<PF_PixelFloat, kernels::EncodeFloat>(refcon, x, y, out);
}
