// The map and input of each frame to render, read one frame ahead on a thread of their own, so
// that reading the next frame overlaps rendering and writing this one. A file name without a
// frame number is a still: read once, on the calling thread, before any frame.
#pragma once

#include <cstddef>
#include <future>
#include <memory>
#include <vector>

#include "headless/World.h"
#include "sequences/Sequence.h"

namespace pelliwog {

class FrameReader {
 public:
  struct Frame {
    std::shared_ptr<headless::World> map;
    std::shared_ptr<headless::World> input;
    double seconds = 0.0;  // spent reading this frame's files (and, for the first, the stills)
  };

  // Reads the stills and starts reading the first frame. Throws RunError when a still cannot be
  // read. The patterns must outlive the reader.
  FrameReader(const FramePattern& map, const FramePattern& input, headless::Depth depth,
              std::vector<int> frames);
  // Waits for a read in progress.
  ~FrameReader();
  FrameReader(const FrameReader&) = delete;
  FrameReader& operator=(const FrameReader&) = delete;

  // The next frame's worlds, in the order of `frames`, once the reading of the frame after it
  // has started; throws the RunError its reading met.
  Frame Next();

 private:
  void Start(int frame);
  Frame Read(int frame) const;  // on the reading thread

  const FramePattern& map_;
  const FramePattern& input_;
  headless::Depth depth_;
  std::vector<int> frames_;
  std::size_t next_ = 0;
  std::shared_ptr<headless::World> still_map_;
  std::shared_ptr<headless::World> still_input_;
  double still_seconds_ = 0.0;  // until the first frame takes them
  // Frames of one size follow each other: each read reuses the memory of one gone before.
  std::shared_ptr<headless::PixelRecycler> recycler_ = std::make_shared<headless::PixelRecycler>();
  std::future<Frame> pending_;
};

}  // namespace pelliwog
