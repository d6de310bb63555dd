// The tool's option parsers on any text: each either returns a value inside its documented
// bounds or throws UsageError, and nothing else.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/Errors.h"
#include "common/ValueParsers.h"
#include "sequences/Sequence.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void FuzzOne(FuzzedDataProvider& data, int parser) {
  const std::string text = data.ConsumeRandomLengthString(64);
  switch (parser) {
    case 0: {
      const pelliwog::ImageSize size = pelliwog::ParseSize("--size", text);
      Require(size.width >= 1 && size.width <= pelliwog::kMaxImageSide);
      Require(size.height >= 1 && size.height <= pelliwog::kMaxImageSide);
      break;
    }
    case 1: {
      int min = data.ConsumeIntegral<int>();
      int max = data.ConsumeIntegral<int>();
      if (min > max) std::swap(min, max);
      const int value = pelliwog::ParseInteger("--n", text, min, max);
      Require(value >= min && value <= max);
      break;
    }
    case 2:
      Require(std::isfinite(pelliwog::ParseNumber("--k1", text)));
      break;
    case 3: {
      const std::vector<std::string> choices = {"nearest", "bilinear", "bicubic", "lanczos6"};
      const int chosen = pelliwog::ParseChoice("--filter", text, choices);
      Require(chosen >= 0 && chosen < static_cast<int>(choices.size()) && choices[chosen] == text);
      break;
    }
    case 4: {
      const pelliwog::FrameRange range = pelliwog::ParseFrameRange("--frames", text);
      Require(range.first >= 0 && range.first <= range.last && range.step >= 1);
      // The frames run first, first + step, ... up to last, without overflowing on the way.
      Require(range.count() >= 1 && range.count() <= range.last - range.first + 1);
      Require(range.last - range.step * (range.count() - 1) >= range.first);
      break;
    }
    default: {
      const pelliwog::FramePattern pattern("--input", text);
      const int frame = data.ConsumeIntegralInRange<int>(0, 1 << 30);
      const std::string path = pattern.PathFor(frame);
      Require(pattern.has_frame_number() || path == text);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  const int parser = data.ConsumeIntegralInRange<int>(0, 5);
  try {
    FuzzOne(data, parser);
  } catch (const pelliwog::UsageError&) {
    // A refused value: the one failure the parsers may report.
  }
  return 0;
}
