/*
 * Redraws an input frame through an ST map with OpenCV. The constructor wraps both worlds as
 * matrices and allocates the coordinate planes and the output; each Run then refills the planes
 * from the map and hands them to cv::remap. Because the planes are rebuilt on every call, a timed
 * Run includes the conversion.
 */
#include "OpenCvRemap.h"

#include <opencv2/imgproc.hpp>

namespace remap_bench {
namespace {

int MatTypeOf(ChannelType type) {
  switch (type) {
    case ChannelType::kUint8:
      return CV_8UC4;
    case ChannelType::kUint16:
      return CV_16UC4;
    case ChannelType::kFloat:
      return CV_32FC4;
  }
  return CV_32FC4;
}

// The matrix borrows the world's pixels and takes rowbytes as its step, so row padding is skipped.
cv::Mat Wrap(const PF_EffectWorld& world, ChannelType type) {
  return cv::Mat(world.height, world.width, MatTypeOf(type), world.data,
                 static_cast<std::size_t>(world.rowbytes));
}

// Map channels are stored alpha, red, green, blue; s is red and t is green, each normalised by
// its depth's full scale.
template <typename Channel>
void ConvertRows(const cv::Mat& st_map, float full_scale, float width, float height,
                 const cv::Range& rows, cv::Mat& map_x, cv::Mat& map_y) {
  const float to_unit = 1.0f / full_scale;
  for (int y = rows.start; y < rows.end; ++y) {
    const Channel* st = st_map.ptr<Channel>(y);
    float* x_row = map_x.ptr<float>(y);
    float* y_row = map_y.ptr<float>(y);
    for (int x = 0; x < st_map.cols; ++x) {
      const float s = static_cast<float>(st[4 * x + 1]) * to_unit;
      const float t = static_cast<float>(st[4 * x + 2]) * to_unit;
      // Subtracting half a pixel puts column centres on whole numbers: at width 1920, s = 0.5 /
      // 1920 gives 0 and s = 0.5 gives 959.5.
      x_row[x] = s * width - 0.5f;
      // Green counts from the bottom, so t = 1 is the top edge and gives -0.5.
      y_row[x] = (1.0f - t) * height - 0.5f;
    }
  }
}

}  // namespace

// Planes and output take the map's size, because the map decides how many pixels are drawn; the
// input may differ.
OpenCvRemap::OpenCvRemap(const PF_EffectWorld& map, const PF_EffectWorld& input, ChannelType type)
    : type_(type),
      st_map_(Wrap(map, type)),
      input_(Wrap(input, type)),
      map_x_(map.height, map.width, CV_32FC1),
      map_y_(map.height, map.width, CV_32FC1),
      output_(map.height, map.width, MatTypeOf(type)) {}

void OpenCvRemap::ConvertMap() {
  const float width = static_cast<float>(input_.cols);
  const float height = static_cast<float>(input_.rows);
  // Split over OpenCV's own threads, like the remap that follows.
  cv::parallel_for_(cv::Range(0, st_map_.rows), [&](const cv::Range& rows) {
    // Each range writes only its own rows of the two planes, so the threads need no lock.
    switch (type_) {
      case ChannelType::kUint8:
        ConvertRows<uchar>(st_map_, 255.0f, width, height, rows, map_x_, map_y_);
        break;
      case ChannelType::kUint16:
        ConvertRows<ushort>(st_map_, 32768.0f, width, height, rows, map_x_, map_y_);
        break;
      case ChannelType::kFloat:
        ConvertRows<float>(st_map_, 1.0f, width, height, rows, map_x_, map_y_);
        break;
    }
  });
}

void OpenCvRemap::Run(int interpolation) {
  ConvertMap();
  cv::remap(input_, output_, map_x_, map_y_, interpolation, cv::BORDER_REPLICATE);
}

}  // namespace remap_bench
