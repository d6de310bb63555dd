// The call contract of all six pixel functions: a null refcon writes nothing, and a position the
// map world does not hold, or an input without pixels, gives transparent black without a read
// outside any world.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>
#include <string>
#include <tuple>

#include "PixelFunctions.h"
#include "TestWorld.h"

namespace kernel_test {
namespace {

// Runs each pixel function through calls that must either leave the output alone or clear it. A
// Function value picks the kernel and a Scenario describes the worlds, the position and which
// pointers are null. The Call overload taking a Function selects the pixel type, and the template
// builds the worlds, makes the call and returns the error with the raw output bytes as an Outcome.
// The tests then need only one byte comparison for every depth.
enum class Function { k8, k16, k32, k8Blank, k16Blank, k32Blank };

std::string FunctionName(Function f) {
  switch (f) {
    case Function::k8:
      return "FilterImage8";
    case Function::k16:
      return "FilterImage16";
    case Function::k32:
      return "FilterImage32";
    case Function::k8Blank:
      return "FilterImage8_blank";
    case Function::k16Blank:
      return "FilterImage16_blank";
    case Function::k32Blank:
      return "FilterImage32_blank";
  }
  return "";
}

// Cases fill these fields by position. The null flags change only the pointers handed to the
// kernel; worlds of the given sizes are built regardless.
struct Scenario {
  std::string name;
  bool null_refcon;
  bool null_map;
  A_long map_width, map_height;
  bool null_input;
  A_long input_width, input_height;
  A_long x, y;
};

// Must differ from 0, so that an output never written can be told apart from one written as
// transparent black.
constexpr unsigned char kUntouched = 0xEE;

// Holds the result without its pixel type, so one test body serves all depths; the array is sized
// for the float pixel, the largest of the three.
struct Outcome {
  PF_Err err;
  std::array<unsigned char, sizeof(PF_PixelFloat)> bytes;  // the first sizeof(Pixel) are used
  std::size_t size;

  // Compares bytes, not channel values: a float channel of −0 has its sign bit set and so does not
  // count as 0. A size of 0 gives true.
  bool All(unsigned char value) const {
    for (std::size_t i = 0; i < size; ++i) {
      if (bytes[i] != value) return false;
    }
    return true;
  }
};

template <typename Pixel>
Outcome Call(PF_Err (*function)(void*, A_long, A_long, Pixel*, Pixel*), const Scenario& s) {
  // Map values that would produce a non-zero pixel if the kernel went ahead.
  Pixel map_value;
  std::memset(&map_value, 0, sizeof map_value);
  map_value.alpha = map_value.red = map_value.green = 1;
  TestWorld<Pixel> map(s.map_width, s.map_height);
  map.FillWith(map_value);
  TestWorld<Pixel> input(s.input_width, s.input_height);
  Pixel input_value;
  // Every channel becomes non-zero, for example 64 at 8 bits, so input data that reaches the
  // output cannot pass for transparent black.
  std::memset(&input_value, 0x40, sizeof input_value);
  input.FillWith(input_value);
  RenderInfo info = MakeInfo(s.null_map ? nullptr : map.get(), s.null_input ? nullptr : input.get(),
                             kBilinear, kHalfPixel, 0);
  Pixel out;
  // Has to come before the call, since the tests judge what was written by which of these bytes
  // remain.
  std::memset(&out, kUntouched, sizeof out);
  Outcome outcome{};
  outcome.err = function(s.null_refcon ? nullptr : &info, s.x, s.y, nullptr, &out);
  outcome.size = sizeof out;
  std::memcpy(outcome.bytes.data(), &out, sizeof out);
  return outcome;
}

// The explicit template argument on each call selects the template above rather than this
// overload.
Outcome Call(Function f, const Scenario& s) {
  switch (f) {
    case Function::k8:
      return Call<PF_Pixel>(FilterImage8, s);
    case Function::k16:
      return Call<PF_Pixel16>(FilterImage16, s);
    case Function::k32:
      return Call<PF_PixelFloat>(FilterImage32, s);
    case Function::k8Blank:
      return Call<PF_Pixel>(FilterImage8_blank, s);
    case Function::k16Blank:
      return Call<PF_Pixel16>(FilterImage16_blank, s);
    case Function::k32Blank:
      return Call<PF_PixelFloat>(FilterImage32_blank, s);
  }
  return {};
}

using ContractParam = std::tuple<Function, Scenario>;

// Joins both parts, as in FilterImage8_XEqualsWidth, because the same scenario runs for several
// functions and test names must be unique within a suite.
std::string ContractName(const testing::TestParamInfo<ContractParam>& info) {
  return FunctionName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
}

class NullRefcon : public testing::TestWithParam<Function> {};

TEST_P(NullRefcon, ReturnsZeroWithoutWriting) {
  // The worlds are valid and position (0, 0) lies inside the 2 × 2 map, so the null refcon is the
  // only reason not to write.
  const Outcome outcome = Call(GetParam(), {"", true, false, 2, 2, false, 2, 2, 0, 0});
  EXPECT_EQ(outcome.err, PF_Err_NONE);
  EXPECT_TRUE(outcome.All(kUntouched));
}

// Shared by the null refcon suite and the map position suite; the empty input suite lists its
// three functions itself, as the blank ones run here without needing an input.
const auto kAllFunctions =
    testing::Values(Function::k8, Function::k16, Function::k32, Function::k8Blank,
                    Function::k16Blank, Function::k32Blank);

INSTANTIATE_TEST_SUITE_P(Kernels, NullRefcon, kAllFunctions,
                         [](const testing::TestParamInfo<Function>& info) {
                           return FunctionName(info.param);
                         });

// Instantiated twice below: 6 functions by 7 map scenarios, and 3 functions by 4 input scenarios.
// The latter use position (1, 1), which the 3 × 2 map holds, so only the input can cause the
// result.
class TransparentBlack : public testing::TestWithParam<ContractParam> {};

TEST_P(TransparentBlack, ReturnsZeroAndWritesAllChannelsZero) {
  const Outcome outcome = Call(std::get<0>(GetParam()), std::get<1>(GetParam()));
  EXPECT_EQ(outcome.err, PF_Err_NONE);
  // The output started as kUntouched bytes, so zeros here prove that the function wrote every
  // channel.
  EXPECT_TRUE(outcome.All(0));
}

// Positions the 3 × 2 map world does not hold, and a missing map world.
INSTANTIATE_TEST_SUITE_P(
    OutsideTheMap, TransparentBlack,
    testing::Combine(
        kAllFunctions,
        testing::Values(Scenario{"XEqualsWidth", false, false, 3, 2, false, 4, 4, 3, 0},
                        Scenario{"YEqualsHeight", false, false, 3, 2, false, 4, 4, 0, 2},
                        Scenario{"NegativeX", false, false, 3, 2, false, 4, 4, -1, 0},
                        Scenario{"NegativeY", false, false, 3, 2, false, 4, 4, 0, -1},
                        Scenario{"Extremes", false, false, 3, 2, false, 4, 4, INT_MIN, INT_MAX},
                        Scenario{"EmptyMap", false, false, 0, 0, false, 4, 4, 0, 0},
                        Scenario{"NullMap", false, true, 3, 2, false, 4, 4, 0, 0})),
    ContractName);

// An input without pixels, for the three distortion kernels.
INSTANTIATE_TEST_SUITE_P(
    EmptyInput, TransparentBlack,
    testing::Combine(testing::Values(Function::k8, Function::k16, Function::k32),
                     testing::Values(Scenario{"ZeroWidth", false, false, 3, 2, false, 0, 4, 1, 1},
                                     Scenario{"ZeroHeight", false, false, 3, 2, false, 4, 0, 1, 1},
                                     Scenario{"NegativeSize", false, false, 3, 2, false, -4, -4, 1,
                                              1},
                                     Scenario{"NullInput", false, false, 3, 2, true, 4, 4, 1, 1})),
    ContractName);

}  // namespace
}  // namespace kernel_test
