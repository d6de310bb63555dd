// The prepared 8 and 16-bit distortion functions: FilterImage8 and FilterImage16 for a
// PreparedDistortion, one function per offset and premultiply setting, for each instruction set.
// The arithmetic is theirs (IntegerBilinear.h); with AVX2 the weighted sum takes the two taps of a
// row in one 256-bit register, each product and sum the same IEEE operation as on the baseline
// lanes.
#include <cstddef>
#include <cstdint>

#include "IntegerBilinear.h"
#include "PreparedDistortion.h"
#include "PreparedFunctions.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace pelliwog::kernels {
namespace {

#if defined(__x86_64__)
// A pair of integer pixels widened to eight floats: the first pixel's channels in the low half,
// the second's in the high half.
__attribute__((target("avx2"))) inline __m256 WidenPair(PackedPair pair, PF_Pixel) {
  return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(pair.v));
}

__attribute__((target("avx2"))) inline __m256 WidenPair(PackedPair pair, PF_Pixel16) {
  return _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(pair.v));
}

// PortableSum's weights and sum, two taps to a register: (P00 | P10) × (w00 | w10) and
// (P01 | P11) × (w01 | w11), then the four products added in PortableSum's order. The weights are
// a × (b | fu) and fv × (b | fu): the same products, no operand being NaN.
template <typename Pixel>
struct Avx2Sum {
  __attribute__((target("avx2"))) static Float4 Of(const TapRows& rows, float fu, float fv) {
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 fu8 = _mm256_set1_ps(fu);
    const __m256 fv8 = _mm256_set1_ps(fv);
    const __m256 b_fu = _mm256_blend_ps(_mm256_sub_ps(one, fu8), fu8, 0xF0);
    const __m256 w00_w10 = _mm256_mul_ps(_mm256_sub_ps(one, fv8), b_fu);
    const __m256 w01_w11 = _mm256_mul_ps(fv8, b_fu);
    const __m256 row0 = _mm256_mul_ps(WidenPair(rows.r0, Pixel{}), w00_w10);
    const __m256 row1 = _mm256_mul_ps(WidenPair(rows.r1, Pixel{}), w01_w11);
    const __m128 first_two =
        _mm_add_ps(_mm256_castps256_ps128(row0), _mm256_extractf128_ps(row0, 1));
    const __m128 three = _mm_add_ps(first_two, _mm256_castps256_ps128(row1));
    return {_mm_add_ps(three, _mm256_extractf128_ps(row1, 1))};
  }
};
#endif

// 16 bits: the taps found as FilterImage16 finds them.
template <bool kHalfPixel, typename Sum, bool kPremultiply>
[[gnu::always_inline]] inline void PixelOf(const PF_Pixel16& map, const PreparedDistortion& p,
                                           PF_Pixel16* out) {
  const InputRows rows{p.source_row_0, p.rowbytes, p.width, p.height};
  const PositionSplit split = SplitOf(SplitBounded(SourcePosition(
      Depth16::RedGreen(map), Float4::Load(p.scale), kHalfPixel ? OFFSET_HALF_PIXEL : 0)));
  BilinearFromSplit<Depth16, kPremultiply, Sum>(map, rows, split, out);
}

// 8 bits: the taps where the record found them for the map's red and green (with the offset it
// was prepared for).
template <bool kHalfPixel, typename Sum, bool kPremultiply>
[[gnu::always_inline]] inline void PixelOf(const PF_Pixel& map, const PreparedDistortion& p,
                                           PF_Pixel* out) {
  using Pair = PixelPair<PF_Pixel>;
  const PreparedDistortion::ColumnsOfCode& columns = p.columns_of_red[map.red];
  const PreparedDistortion::RowsOfCode& rows = p.rows_of_green[map.green];
  const auto* first = reinterpret_cast<const PF_Pixel*>(rows.first + columns.first_byte);
  const auto* second = reinterpret_cast<const PF_Pixel*>(rows.second + columns.first_byte);
  const TapRows taps = __builtin_expect(columns.neighbours != 0, 1)
                           ? TapRows{Pair::Neighbours(first), Pair::Neighbours(second)}
                           : TapRows{Pair::Twice(first), Pair::Twice(second)};
  BilinearFromTaps<Depth8, kPremultiply, Sum>(map, taps, columns.fraction, rows.fraction, out);
}

template <typename Depth, bool kHalfPixel, bool kPremultiply, typename Sum>
[[gnu::always_inline]] inline PF_Err DistortPrepared(void* refcon, A_long x, A_long y,
                                                     typename Depth::Pixel* out) {
  using Pixel = typename Depth::Pixel;
  const auto* prepared = static_cast<const PreparedDistortion*>(refcon);
  if (prepared == nullptr) return PF_Err_NONE;
  const PreparedDistortion& p = *prepared;
  if (static_cast<std::uint32_t>(x) >= p.map_width ||
      static_cast<std::uint32_t>(y) >= p.map_height) {
    *out = Pixel{};
    return PF_Err_NONE;
  }
  const Pixel& map = *reinterpret_cast<const Pixel*>(
      p.map_data + static_cast<std::ptrdiff_t>(y) * p.map_rowbytes +
      static_cast<std::ptrdiff_t>(x) * static_cast<std::ptrdiff_t>(sizeof(Pixel)));
  PixelOf<kHalfPixel, Sum, kPremultiply>(map, p, out);
  return PF_Err_NONE;
}

template <typename Depth, bool kHalfPixel, bool kPremultiply>
PF_Err DistortBaseline(void* refcon, A_long x, A_long y, typename Depth::Pixel* /*in*/,
                       typename Depth::Pixel* out) {
  return DistortPrepared<Depth, kHalfPixel, kPremultiply, PortableSum<typename Depth::Pixel>>(
      refcon, x, y, out);
}

#if defined(__x86_64__)
template <typename Depth, bool kHalfPixel, bool kPremultiply>
__attribute__((target("avx2"))) PF_Err DistortAvx2(void* refcon, A_long x, A_long y,
                                                   typename Depth::Pixel* /*in*/,
                                                   typename Depth::Pixel* out) {
  return DistortPrepared<Depth, kHalfPixel, kPremultiply, Avx2Sum<typename Depth::Pixel>>(refcon, x,
                                                                                          y, out);
}
#endif

template <typename Depth, bool kHalfPixel, bool kPremultiply>
PixelFunction<typename Depth::Pixel> FunctionFor(InstructionSet set) {
#if defined(__x86_64__)
  if (set == InstructionSet::kAvx2) return DistortAvx2<Depth, kHalfPixel, kPremultiply>;
#else
  static_cast<void>(set);
#endif
  return DistortBaseline<Depth, kHalfPixel, kPremultiply>;
}

template <typename Depth>
PixelFunction<typename Depth::Pixel> FunctionFor(InstructionSet set, bool half_pixel,
                                                 bool premultiply) {
  if (half_pixel) {
    return premultiply ? FunctionFor<Depth, true, true>(set) : FunctionFor<Depth, true, false>(set);
  }
  return premultiply ? FunctionFor<Depth, false, true>(set) : FunctionFor<Depth, false, false>(set);
}

}  // namespace

PixelFunction<PF_Pixel16> Prepared16Function(InstructionSet set, bool half_pixel,
                                             bool premultiply) {
  return FunctionFor<Depth16>(set, half_pixel, premultiply);
}

PixelFunction<PF_Pixel> Prepared8Function(InstructionSet set, bool half_pixel, bool premultiply) {
  return FunctionFor<Depth8>(set, half_pixel, premultiply);
}

}  // namespace pelliwog::kernels
