// The map and plate of each frame to render, read one frame ahead on a thread of their own, so
// that reading the next frame overlaps rendering and writing this one. A file name without a
// frame number is a still: read once, on the calling thread, before any frame.
#pragma once

#include <cstddef>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/PixelWindow.h"
#include "files/PlateChannels.h"
#include "files/Plates.h"
#include "headless/World.h"
#include "sequences/Sequence.h"

namespace pelliwog {

// A plate made ready for the effect: one input world per render of its channel layout.
struct PlateInputs {
  PlateHeader header;
  ChannelLayout layout;
  PixelWindow display;  // the window the map's s and t span
  PixelWindow window;   // the window the input worlds cover
  std::vector<std::shared_ptr<headless::World>> worlds;
};

// How plates are read: the channels kept (--channels) and whether the effect premultiplies.
struct PlateReading {
  std::optional<std::vector<std::string>> channels;
  bool premultiply = false;
};

// Throws RunError when the file of `frame` is missing: "PATH: input frame 12 is missing", or
// "PATH: map is missing" for a still.
void CheckFrameFile(const FramePattern& pattern, const char* role, int frame);

class FrameReader {
 public:
  struct Frame {
    std::shared_ptr<headless::World> map;  // in the frame of the input worlds
    PixelWindow map_data;                  // the map file's windows, the output's
    PixelWindow map_display;
    std::shared_ptr<const PlateInputs> plate;
    double seconds = 0.0;  // spent reading this frame's files (and, for the first, the stills)
  };

  // Reads the stills and starts reading the first frame. Throws RunError when a still cannot be
  // read, since no frame could render. The patterns must outlive the reader.
  FrameReader(const FramePattern& map, const FramePattern& input, headless::Depth depth,
              PlateReading reading, std::vector<int> frames);
  // Waits for a read in progress.
  ~FrameReader();
  FrameReader(const FrameReader&) = delete;
  FrameReader& operator=(const FrameReader&) = delete;

  // The next frame's worlds, in the order of `frames`, once the reading of the frame after it
  // has started; throws the RunError its reading met (a missing, damaged or empty file), which
  // is that frame's alone: the next call reads the frame after it.
  Frame Next();

 private:
  struct MapFile {
    std::shared_ptr<headless::World> world;
    PixelWindow data;
    PixelWindow display;
  };
  void Start(int frame);
  Frame Read(int frame) const;  // on the reading thread
  MapFile ReadMap(const std::string& path,
                  std::shared_ptr<headless::PixelRecycler> recycler = nullptr) const;
  // The layout, windows and depth check of the plate whose header `inputs` holds.
  void LayOut(const std::string& path, PlateInputs* inputs) const;
  std::shared_ptr<const PlateInputs> ReadInputs(
      const std::string& path, std::shared_ptr<headless::PixelRecycler> recycler = nullptr) const;

  const FramePattern& map_;
  const FramePattern& input_;
  headless::Depth depth_;
  PlateReading reading_;
  std::vector<int> frames_;
  std::size_t next_ = 0;
  std::optional<MapFile> still_map_;
  std::shared_ptr<const PlateInputs> still_input_;
  double still_seconds_ = 0.0;  // until the first frame takes them
  // Frames of one size follow each other: each read reuses the memory of one gone before.
  std::shared_ptr<headless::PixelRecycler> recycler_ = std::make_shared<headless::PixelRecycler>();
  std::future<Frame> pending_;
};

}  // namespace pelliwog
