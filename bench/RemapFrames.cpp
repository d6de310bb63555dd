/*
 * Builds and caches the map and input pair for each depth and frame size. A request looks up its
 * key, and on a miss allocates two worlds and fills them with the lens map and the detailed image
 * at the matching pixel type.
 */
#include "RemapFrames.h"

#include <map>
#include <memory>
#include <tuple>

#include "DetailedImage.h"
#include "LensDistortionMap.h"

namespace remap_bench {
namespace {

// The row access the fill helpers expect, over a host world.
template <typename Pixel>
class RowsOf {
 public:
  // Holds a reference only; the world must outlive the adapter.
  explicit RowsOf(headless::World& world) : world_(world) {}
  A_long width() const { return world_.width(); }
  A_long height() const { return world_.height(); }
  Pixel* row(A_long y) { return world_.row<Pixel>(y); }

 private:
  headless::World& world_;
};

template <typename Pixel>
void Fill(RemapFrames& frames) {
  RowsOf<Pixel> map(frames.map);
  RowsOf<Pixel> input(frames.input);
  kernel_bench::FillLensMap<Pixel>(map);
  kernel_bench::FillDetailed<Pixel>(input);
}

std::unique_ptr<RemapFrames> Build(headless::Depth depth, const FrameSize& size) {
  auto frames = std::unique_ptr<RemapFrames>(
      new RemapFrames{headless::World(size.width, size.height, depth),
                      headless::World(size.width, size.height, depth)});
  switch (depth) {
    case headless::Depth::k8:
      Fill<PF_Pixel>(*frames);
      break;
    case headless::Depth::k16:
      Fill<PF_Pixel16>(*frames);
      break;
    case headless::Depth::k32:
      Fill<PF_PixelFloat>(*frames);
      break;
  }
  return frames;
}

}  // namespace

RemapFrames& FramesOf(headless::Depth depth, const FrameSize& size) {
  static std::map<std::tuple<int, A_long, A_long>, std::unique_ptr<RemapFrames>> built;
  // A new key first gets a null pointer, which the next line fills. Built frames stay until the
  // program exits, so returned references remain valid. The cache has no lock.
  auto& frames = built[{static_cast<int>(depth), size.width, size.height}];
  if (!frames) frames = Build(depth, size);
  return *frames;
}

}  // namespace remap_bench
