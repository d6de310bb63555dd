// The six pixel functions on worlds of any size up to a few dozen pixels, any row padding, any
// pixel bytes (NaN and infinities included) and any RenderInfo values, at positions inside the
// output. The map has the output's size, as the pre-render pass makes it. Each distortion function
// is also prepared for the record, on every instruction set this processor runs, and the prepared
// function must write the very bytes the plain one writes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <utility>
#include <vector>

#include "FuzzWorld.h"
#include "PixelFunctions.h"
#include "PreparedDistortion.h"
#include "RenderInfo.h"

namespace {

const A_long kMaxSide = 40;
const int kMaxPositions = 16;

template <class Pixel>
using PrepareFunction = pelliwog::kernels::PixelCall<Pixel> (*)(
    RenderInfo*, pelliwog::kernels::PreparedDistortion*, pelliwog::kernels::InstructionSet);

template <class Pixel>
void ExpectPreparedSame(RenderInfo& info, PrepareFunction<Pixel> prepare, A_long x, A_long y,
                        const Pixel& plain) {
  for (const auto set : pelliwog::kernels::kEveryInstructionSet) {
    if (!pelliwog::kernels::Runs(set)) continue;
    pelliwog::kernels::PreparedDistortion prepared;
    const pelliwog::kernels::PixelCall<Pixel> call = prepare(&info, &prepared, set);
    Pixel out{};
    call.function(call.refcon, x, y, nullptr, &out);
    if (std::memcmp(&out, &plain, sizeof out) != 0) __builtin_trap();
  }
}

template <class Pixel>
void Fuzz(FuzzedDataProvider& data, PixelFunction<Pixel> function,
          PrepareFunction<Pixel> prepare = nullptr) {
  const std::size_t channel_size = sizeof(Pixel) / 4;
  const A_long width = data.ConsumeIntegralInRange<A_long>(0, kMaxSide);
  const A_long height = data.ConsumeIntegralInRange<A_long>(0, kMaxSide);
  const A_long input_width = data.ConsumeIntegralInRange<A_long>(0, kMaxSide);
  const A_long input_height = data.ConsumeIntegralInRange<A_long>(0, kMaxSide);
  RenderInfo info{};
  info.filter = data.ConsumeIntegral<A_long>();
  info.mode = data.ConsumeIntegral<A_long>();
  info.offset = data.ConsumeIntegral<A_long>();
  info.premultiply = data.ConsumeIntegral<A_u_char>();
  const int positions = data.ConsumeIntegralInRange<int>(1, kMaxPositions);
  std::vector<std::pair<A_long, A_long>> at;
  for (int i = 0; i < positions && width > 0 && height > 0; ++i) {
    at.emplace_back(data.ConsumeIntegralInRange<A_long>(0, width - 1),
                    data.ConsumeIntegralInRange<A_long>(0, height - 1));
  }
  FuzzWorld input(data, input_width, input_height, channel_size);
  FuzzWorld map(data, width, height, channel_size);
  info.map_world = map.get();
  info.input_world = input.get();
  for (const auto& [x, y] : at) {
    Pixel out{};
    if (function(&info, x, y, map.PixelAt<Pixel>(x, y), &out) != PF_Err_NONE) {
      __builtin_trap();  // the pixel functions have no failure to report
    }
    if (prepare != nullptr) ExpectPreparedSame(info, prepare, x, y, out);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  switch (data.ConsumeIntegralInRange<int>(0, 5)) {
    case 0:
      Fuzz<PF_Pixel>(data, FilterImage8, pelliwog::kernels::PrepareFilterImage8);
      break;
    case 1:
      Fuzz<PF_Pixel16>(data, FilterImage16, pelliwog::kernels::PrepareFilterImage16);
      break;
    case 2:
      Fuzz<PF_PixelFloat>(data, FilterImage32, pelliwog::kernels::PrepareFilterImage32);
      break;
    case 3:
      Fuzz<PF_Pixel>(data, FilterImage8_blank);
      break;
    case 4:
      Fuzz<PF_Pixel16>(data, FilterImage16_blank);
      break;
    default:
      Fuzz<PF_PixelFloat>(data, FilterImage32_blank);
      break;
  }
  return 0;
}
