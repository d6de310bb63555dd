// The Lanczos weights' sine in every form this processor runs (the scalar form everywhere, the
// SSE2 and AVX2/FMA lanes on x86-64) against glibc's sinf, bit for bit: against its recorded
// results (GlibcSineSample.bin) on every platform, the Windows build under Wine included, and
// against glibc itself on every float of magnitude up to 9.5 (the weights' arguments reach 3π at
// most) in the exhaustive run, on Linux.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "GlibcSineSample.h"
#include "SineScalar.h"
#if defined(__x86_64__)
#include "SineLanes.h"
#endif

namespace sine_test {
namespace {

namespace sine = pelliwog::kernels::sine;
using glibc_sine_sample::BitsOf;
using glibc_sine_sample::FromBits;

enum class Form { kScalar, kSse2, kFma };

std::vector<Form> FormsOfThisProcessor() {
#if defined(__x86_64__)
  return {Form::kScalar, Form::kSse2, Form::kFma};
#else
  return {Form::kScalar};
#endif
}

std::string FormName(const testing::TestParamInfo<Form>& info) {
  switch (info.param) {
    case Form::kScalar:
      return "Scalar";
    case Form::kSse2:
      return "Sse2";
    case Form::kFma:
      return "AvxFma";
  }
  return "";
}

// Four sines at once, as the weights take them.
void FourSines([[maybe_unused]] Form form, const float* arguments, float* sines) {
#if defined(__x86_64__)
  if (form != Form::kScalar) {
    const __m128 y = _mm_loadu_ps(arguments);
    _mm_storeu_ps(sines, form == Form::kSse2 ? sine::FourSinesSse2(y) : sine::FourSinesFma(y));
    return;
  }
#endif
  for (int lane = 0; lane < 4; ++lane) sines[lane] = sine::ScalarSine(arguments[lane]);
}

class SineForms : public testing::TestWithParam<Form> {
 protected:
  void SetUp() override {
#if defined(__x86_64__)
    if (GetParam() == Form::kFma && !sine::HasFma()) {
      GTEST_SKIP() << "this processor has no AVX2 and FMA";
    }
#endif
  }
};

std::string Describe(float y) {
  char text[64];
  std::snprintf(text, sizeof text, "%.9g (bits 0x%08x)", static_cast<double>(y), BitsOf(y));
  return text;
}

TEST_P(SineForms, GiveGlibcsRecordedResults) {
  const std::vector<glibc_sine_sample::Entry> sample =
      glibc_sine_sample::Read(PELLIWOG_GLIBC_SINE_SAMPLE);
  int mismatches = 0;
  for (std::size_t first = 0; first < sample.size(); first += 4) {
    float arguments[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const std::size_t count = std::min<std::size_t>(4, sample.size() - first);
    for (std::size_t lane = 0; lane < count; ++lane) {
      arguments[lane] = FromBits(sample[first + lane].argument);
    }
    float sines[4];
    FourSines(GetParam(), arguments, sines);
    for (std::size_t lane = 0; lane < count; ++lane) {
      const std::uint32_t expected = sample[first + lane].sine;
      if (BitsOf(sines[lane]) != expected && ++mismatches <= 10) {
        ADD_FAILURE() << "sin of " << Describe(arguments[lane]) << ": " << Describe(sines[lane])
                      << ", glibc " << Describe(FromBits(expected));
      }
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << sample.size() << " recorded arguments";
}

// No weight's argument lies beyond 9.5 in magnitude; there every form is the C library's sinf.
TEST_P(SineForms, BeyondTheWeightsArgumentsGiveTheLibrarysSinf) {
  const float beyond[] = {std::nextafter(9.5f, 10.0f), 120.0f, 1e30f,
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::infinity()};
  for (const float magnitude : beyond) {
    const float arguments[4] = {magnitude, -magnitude, 1.0f, magnitude};
    float sines[4];
    FourSines(GetParam(), arguments, sines);
    for (int lane = 0; lane < 4; ++lane) {
      EXPECT_EQ(BitsOf(sines[lane]), BitsOf(sinf(arguments[lane]))) << Describe(arguments[lane]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, SineForms, testing::ValuesIn(FormsOfThisProcessor()), FormName);

#if defined(__x86_64__)
// Each lane gives what its argument gives alone, wherever it sits among the four, whichever way
// the others are served (computed, returned as they stand, or by the library).
TEST(SineLanes, LanesAreIndependent) {
  const float arguments[4] = {std::numeric_limits<float>::quiet_NaN(), 1e-30f, 2.0f, 200.0f};
  for (const Form form : {Form::kSse2, Form::kFma}) {
    if (form == Form::kFma && !sine::HasFma()) continue;
    for (int rotation = 0; rotation < 4; ++rotation) {
      float rotated[4];
      for (int lane = 0; lane < 4; ++lane) rotated[lane] = arguments[(lane + rotation) % 4];
      float sines[4];
      FourSines(form, rotated, sines);
      for (int lane = 0; lane < 4; ++lane) {
        EXPECT_EQ(BitsOf(sines[lane]), BitsOf(sine::ScalarSine(rotated[lane])))
            << Describe(rotated[lane]);
      }
    }
  }
}
#endif

#if defined(__GLIBC__)
// The recorded results are this C library's own: the sample was written by glibc, and glibc's
// sinf has not changed since.
TEST(GlibcSineSample, IsThisGlibcsSinf) {
  const std::vector<glibc_sine_sample::Entry> sample =
      glibc_sine_sample::Read(PELLIWOG_GLIBC_SINE_SAMPLE);
  EXPECT_GT(sample.size(), 10000u);
  for (const glibc_sine_sample::Entry& entry : sample) {
    ASSERT_EQ(BitsOf(sinf(FromBits(entry.argument))), entry.sine)
        << "sin of " << Describe(FromBits(entry.argument));
  }
}

// ---- Exhaustive: glibc's sinf itself as the reference -----------------------------------------

struct Sweep {
  std::uint64_t mismatches = 0;
  std::uint32_t first_bits = 0;  // the first argument that disagreed
};

// Every float with sign `sign_bit` and magnitude bits up to `last_bits`.
Sweep SweepOneSign(Form form, std::uint32_t sign_bit, std::uint32_t last_bits) {
  Sweep sweep;
  for (std::uint64_t start = 0; start <= last_bits; start += 4) {
    float arguments[4];
    for (std::uint64_t lane = 0; lane < 4; ++lane) {
      const std::uint64_t magnitude = start + lane <= last_bits ? start + lane : last_bits;
      arguments[lane] = FromBits(sign_bit | static_cast<std::uint32_t>(magnitude));
    }
    float sines[4];
    FourSines(form, arguments, sines);
    for (int lane = 0; lane < 4; ++lane) {
      if (BitsOf(sines[lane]) != BitsOf(sinf(arguments[lane])) && sweep.mismatches++ == 0) {
        sweep.first_bits = BitsOf(arguments[lane]);
      }
    }
  }
  return sweep;
}

class SineFormsExhaustive : public SineForms {};

TEST_P(SineFormsExhaustive, EveryFloatUpTo9_5GivesGlibcsSinf) {
  const std::uint32_t last_bits = BitsOf(9.5f);
  Sweep negative;
  std::thread other([&] { negative = SweepOneSign(GetParam(), 0x80000000u, last_bits); });
  const Sweep positive = SweepOneSign(GetParam(), 0, last_bits);
  other.join();
  EXPECT_EQ(positive.mismatches, 0u) << "first at " << Describe(FromBits(positive.first_bits));
  EXPECT_EQ(negative.mismatches, 0u) << "first at " << Describe(FromBits(negative.first_bits));
  std::printf("checked %llu arguments\n", 2ull * (last_bits + 1ull));
}

INSTANTIATE_TEST_SUITE_P(Kernels, SineFormsExhaustive, testing::ValuesIn(FormsOfThisProcessor()),
                         FormName);
#endif

}  // namespace
}  // namespace sine_test
