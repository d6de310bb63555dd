// Fills a PreparedDistortion from a RenderInfo, once per render, and chooses its pixel function.
#include "PreparedDistortion.h"

#include <cstdint>

#include "IntegerBilinear.h"
#include "PreparedFunctions.h"
#include "Sampling.h"

namespace pelliwog::kernels {
namespace {

// Below this many pixels a side, every column and row number, and each of them plus or minus a
// few taps, is exact in a float: the prepared float functions clamp taps in float.
constexpr A_long kFloatExactSide = A_long{1} << 24;

void SetLanes(float* lanes, float first, float second) {
  lanes[0] = lanes[2] = first;
  lanes[1] = lanes[3] = second;
}

// The worlds, when both hold pixels; false otherwise, and nothing is prepared.
template <typename Pixel>
bool PrepareWorlds(const RenderInfo& info, PreparedDistortion* p) {
  if (!HasPixels(info.map_world) || !HasPixels(info.input_world)) return false;
  const PF_EffectWorld& map = *info.map_world;
  const PF_EffectWorld& input = *info.input_world;
  *p = PreparedDistortion{};
  p->map_data = reinterpret_cast<const char*>(map.data);
  p->map_rowbytes = map.rowbytes;
  p->map_width = static_cast<std::uint32_t>(map.width);
  p->map_height = static_cast<std::uint32_t>(map.height);
  p->data = reinterpret_cast<const char*>(input.data);
  p->source_row_0 = reinterpret_cast<const char*>(RowOf<Pixel>(input, input.height - 1));
  p->rowbytes = input.rowbytes;
  p->width = static_cast<std::uint32_t>(input.width);
  p->height = static_cast<std::uint32_t>(input.height);
  const float w = static_cast<float>(input.width);
  const float h = static_cast<float>(input.height);
  SetLanes(p->scale, w, h);
  SetLanes(p->last, w - 1.0f, h - 1.0f);
  SetLanes(p->nearest_low, 0.0f, 1.0f - h);
  SetLanes(p->nearest_high, w - 1.0f, 0.0f);
  return true;
}

// How many taps a float filter reads along each axis.
int TapsOf(A_long filter) {
  switch (filter) {
    case FILTER_NEAREST:
      return 1;
    case FILTER_BILINEAR:
      return 2;
    case FILTER_BICUBIC:
      return 4;
    default:
      return 6;
  }
}

std::uint32_t InteriorOf(std::uint32_t size, int taps) {
  const auto grid = static_cast<std::uint32_t>(taps);
  return size >= grid ? size - grid + 1 : 0;
}

// A set this processor does not run would fault: the best it runs serves instead.
InstructionSet RunnableSet(InstructionSet set) { return Runs(set) ? set : BestInstructionSet(); }

}  // namespace

PixelCall<PF_PixelFloat> PrepareFilterImage32(RenderInfo* info, PreparedDistortion* prepared,
                                              InstructionSet set) {
  const PixelCall<PF_PixelFloat> plain{FilterImage32, info};
  if (info == nullptr || ChoiceOf(kFilterPopup, info->filter) == nullptr) {
    return plain;
  }
  if (!PrepareWorlds<PF_PixelFloat>(*info, prepared)) return plain;
  if (info->input_world->width >= kFloatExactSide || info->input_world->height >= kFloatExactSide) {
    return plain;
  }
  const int taps = TapsOf(info->filter);
  prepared->interior_columns = InteriorOf(prepared->width, taps);
  prepared->interior_rows = InteriorOf(prepared->height, taps);
  return {PreparedFloatFunction(RunnableSet(set), info->filter, info->offset == OFFSET_HALF_PIXEL,
                                info->premultiply != 0),
          prepared};
}

PixelCall<PF_Pixel16> PrepareFilterImage16(RenderInfo* info, PreparedDistortion* prepared,
                                           InstructionSet set) {
  if (info == nullptr || !PrepareWorlds<PF_Pixel16>(*info, prepared)) return {FilterImage16, info};
  // u = red × (W × 2^-15): both scalings are exact, so the product is FilterImage16's.
  SetLanes(prepared->scale, prepared->scale[0] * 0x1p-15f, prepared->scale[1] * 0x1p-15f);
  return {Prepared16Function(RunnableSet(set), info->offset == OFFSET_HALF_PIXEL,
                             info->premultiply != 0),
          prepared};
}

PixelCall<PF_Pixel> PrepareFilterImage8(RenderInfo* info, PreparedDistortion* prepared,
                                        InstructionSet set) {
  if (info == nullptr || !PrepareWorlds<PF_Pixel>(*info, prepared)) return {FilterImage8, info};
  // FilterImage8's own steps, red and green side by side as at a pixel, then its clamps (ReadTaps):
  // rows clamped each by itself, columns neighbours inside and one pixel twice at an edge.
  const Float4 scale = Float4::Load(prepared->scale);
  const std::uint32_t width = prepared->width;
  for (int code = 0; code < 256; ++code) {
    const float quotient = kQuotientsBy255[static_cast<std::size_t>(code)];
    const PositionSplit split = SplitOf(SplitBounded(
        SourcePosition(Float4::Lanes(quotient, quotient, 0.0f, 0.0f), scale, info->offset)));
    const bool neighbours = split.floor_u < width - 1;
    const std::uint32_t column =
        neighbours ? split.floor_u : ClampedTaps(split.floor_u, width).first;
    prepared->columns_of_red[code] = {static_cast<std::int32_t>(column * sizeof(PF_Pixel)),
                                      neighbours ? 1 : 0, split.fu};
    const TapPair rows = ClampedTaps(split.floor_v, prepared->height);
    prepared->rows_of_green[code] = {reinterpret_cast<const char*>(SourceRow<PF_Pixel>(
                                         prepared->source_row_0, rows.first, prepared->rowbytes)),
                                     reinterpret_cast<const char*>(SourceRow<PF_Pixel>(
                                         prepared->source_row_0, rows.second, prepared->rowbytes)),
                                     split.fv};
  }
  return {Prepared8Function(RunnableSet(set), info->offset == OFFSET_HALF_PIXEL,
                            info->premultiply != 0),
          prepared};
}

}  // namespace pelliwog::kernels
