// Writes GlibcSineSample.bin: glibc's sinf over a sample of the arguments that the Lanczos
// weights can produce (|y| ≤ 9.5), which the sine tests hold every platform's build to. Run on
// glibc 2.28 or later; the committed file was written on Debian 12 (glibc 2.36) with
//   build/release/bin/make_glibc_sine_sample tests/sine/GlibcSineSample.bin
// The sample, every argument with both signs:
//   - each side of 2^-12 (below it sinf returns its argument), 0 and the ends of the denormals,
//     each side of every multiple of π/4 up to 3π (where the quadrant changes), 3π and 9.5;
//   - arguments evenly spaced in bit pattern from 2^-12 to 9.5, every kStride-th float;
//   - every argument whose double, before glibc rounds it to float, lies within 2^-17 of a float's
//     spacing from halfway between two floats: the arguments where the least departure from
//     glibc's arithmetic shows first. They are found with the scalar form's double; the results
//     written are sinf's own;
//   - NaNs, quiet and signalling.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <vector>

#include "GlibcSineSample.h"
#include "SineScalar.h"

#if !defined(__GLIBC__)
#error "the sample records glibc's sinf: build this on glibc"
#endif

namespace {

namespace sine = pelliwog::kernels::sine;
using glibc_sine_sample::BitsOf;
using glibc_sine_sample::Entry;
using glibc_sine_sample::FromBits;

constexpr std::uint32_t kStride = 31103;  // odd, so that the low bits vary: 4,097 per sign
constexpr double kNearHalfway = 0x1p-17;

// How far `exact` lies from halfway between the two floats around it, in their spacing.
double FromHalfway(double exact) {
  const float rounded = static_cast<float>(exact);
  const bool below = static_cast<double>(rounded) <= exact;
  const double low = below ? rounded : std::nextafter(rounded, -INFINITY);
  const double high = below ? std::nextafter(rounded, INFINITY) : rounded;
  return std::fabs(exact - (low + high) * 0.5) / (high - low);
}

std::vector<std::uint32_t> Magnitudes() {
  std::vector<float> special = {0.0f,
                                std::numeric_limits<float>::denorm_min(),
                                std::numeric_limits<float>::min(),
                                std::nextafter(0x1p-12f, 0.0f),
                                0x1p-12f,
                                9.42477798f,  // 3π, the largest argument of the weights
                                9.5f};
  for (int k = 1; k <= 12; ++k) {
    const float boundary = static_cast<float>(k * 0.78539816339744830962);
    special.insert(special.end(),
                   {std::nextafter(boundary, 0.0f), boundary, std::nextafter(boundary, 10.0f)});
  }
  std::vector<std::uint32_t> magnitudes;
  for (const float m : special) magnitudes.push_back(BitsOf(m));
  for (std::uint32_t bits = sine::kTinyBits; bits <= sine::kComputedBits; bits += kStride) {
    magnitudes.push_back(bits);
  }
  std::size_t near_halfway = 0;
  for (std::uint32_t bits = sine::kTinyBits; bits <= sine::kComputedBits; ++bits) {
    if (FromHalfway(sine::SineBeforeRounding(FromBits(bits))) < kNearHalfway) {
      magnitudes.push_back(bits);
      ++near_halfway;
    }
  }
  std::printf("%zu arguments near halfway of each sign\n", near_halfway);
  return magnitudes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_glibc_sine_sample OUTPUT_FILE\n");
    return 2;
  }
  std::vector<Entry> entries;
  for (const std::uint32_t magnitude : Magnitudes()) {
    for (const std::uint32_t sign : {0u, 0x80000000u}) {
      const float y = FromBits(sign | magnitude);
      entries.push_back({BitsOf(y), BitsOf(sinf(y))});
    }
  }
  for (const std::uint32_t nan : {0x7fc00000u, 0xffc00000u, 0x7fa00001u, 0xff812345u}) {
    entries.push_back({nan, BitsOf(sinf(FromBits(nan)))});
  }
  const std::vector<std::uint8_t> bytes = glibc_sine_sample::Encode(entries);
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) {
    std::fprintf(stderr, "make_glibc_sine_sample: cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("%zu arguments written to %s\n", entries.size(), argv[1]);
  return 0;
}
