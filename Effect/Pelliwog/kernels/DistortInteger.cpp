// FilterImage8 and FilterImage16: bilinear distortion at 8 and 16 bits per channel. Both ignore
// the filter setting; the other filters exist only at float depth.
//
// These functions take any record and check it on every call; the render handler hands the host
// the prepared functions of DistortIntegerPrepared.cpp instead, which give the same bits.
#include "IntegerBilinear.h"
#include "PixelFunctions.h"

namespace pelliwog::kernels {
namespace {

template <typename Depth>
PF_Err DistortBilinear(void* refcon, A_long x, A_long y, typename Depth::Pixel* out) {
  using Pixel = typename Depth::Pixel;
  const auto* info = static_cast<const RenderInfo*>(refcon);
  if (info == nullptr) return PF_Err_NONE;
  if (!CanDistort(*info, x, y)) {
    *out = Pixel{};
    return PF_Err_NONE;
  }
  const Pixel& map = PixelAt<Pixel>(*info->map_world, x, y);
  const PF_EffectWorld& input = *info->input_world;
  const InputRows rows = RowsOf<Pixel>(input);
  const Float4 scale = Depth::Scale(SizeLanes(input));
  if (info->premultiply != 0) {
    BilinearPixel<Depth, true, PortableSum<Pixel>>(map, rows, scale, info->offset, out);
  } else {
    BilinearPixel<Depth, false, PortableSum<Pixel>>(map, rows, scale, info->offset, out);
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
