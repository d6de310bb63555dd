// OpenCV's cv::remap over the benchmark frames, called the way an ST-map user must call it: the
// map's normalised positions are first converted to pixel coordinates, map_x = s × W − 0.5 and
// map_y = (1 − t) × H − 0.5, and that conversion is part of every timed call. Edges replicate.
#pragma once

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "AE_Effect.h"
#include "Pelliwog_Parameters.h"

namespace remap_bench {

// Each float filter of the effect beside OpenCV's nearest interpolation.
struct OpenCvCounterpart {
  int filter;         // FILTER_*
  int interpolation;  // cv::INTER_*
  const char* interpolation_name;
};
inline constexpr OpenCvCounterpart kOpenCvCounterparts[] = {
    {FILTER_NEAREST, cv::INTER_NEAREST, "INTER_NEAREST"},
    {FILTER_BILINEAR, cv::INTER_LINEAR, "INTER_LINEAR"},
    {FILTER_BICUBIC, cv::INTER_CUBIC, "INTER_CUBIC"},
    {FILTER_LANCZOS6, cv::INTER_LANCZOS4, "INTER_LANCZOS4"},
};

// The worlds' channels: 8-bit, 16-bit (full scale 32768) or float.
enum class ChannelType { kUint8, kUint16, kFloat };

class OpenCvRemap {
 public:
  // Wraps the worlds' pixels without copying them; `map` and `input` must outlive this.
  OpenCvRemap(const PF_EffectWorld& map, const PF_EffectWorld& input, ChannelType type);

  // One frame: convert the map, then remap with `interpolation` (cv::INTER_*), on as many threads
  // as cv::setNumThreads allows.
  void Run(int interpolation);

 private:
  void ConvertMap();

  ChannelType type_;
  cv::Mat st_map_;
  cv::Mat input_;
  cv::Mat map_x_;
  cv::Mat map_y_;
  cv::Mat output_;
};

}  // namespace remap_bench
