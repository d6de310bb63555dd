/*
 * Reads the map and plate for each frame in turn, one frame ahead of the caller. The constructor
 * reads unnumbered files once and launches the first read; each Next collects a finished read and
 * launches the one after it, so at most one is in flight. Reads run on a std::async thread and use
 * the reader's members, which is why the stills are set before the first launch and the destructor
 * waits. An error in a frame's read travels through the future and surfaces in Next.
 */
#include "runs/FrameReader.h"

#include <chrono>
#include <filesystem>
#include <utility>

#include "common/Errors.h"
#include "common/Stderr.h"
#include "files/ImageFiles.h"
#include "files/OverscanMap.h"
#include "runs/Progress.h"

namespace pelliwog {

namespace {

OIIO::ImageSpec ReadHeader(const std::string& path) {
  const QuietStderr quiet;  // declared first: it outlives the decoder
  return OpenImageForReading(path)->spec();
}

}  // namespace

void CheckFrameFile(const FramePattern& pattern, const char* role, int frame) {
  const std::string path = pattern.PathFor(frame);
  // Given an error code, exists does not throw; a path that cannot be checked yields false and is
  // reported as missing.
  std::error_code ignored;
  if (!std::filesystem::exists(path, ignored)) {
    throw RunError(path + ": " + role +
                   (pattern.has_frame_number() ? " frame " + std::to_string(frame) : "") +
                   " is missing");
  }
}

FrameReader::FrameReader(const FramePattern& map, const FramePattern& input, headless::Depth depth,
                         PlateReading reading, std::vector<int> frames)
    : map_(map),
      input_(input),
      depth_(depth),
      reading_(std::move(reading)),
      frames_(std::move(frames)) {
  // With no frames nothing is pending, so Next must not be called.
  if (frames_.empty()) return;
  const auto start = std::chrono::steady_clock::now();
  if (!map_.has_frame_number()) {
    CheckFrameFile(map_, "map", frames_[0]);
    still_map_ = ReadMap(map_.PathFor(frames_[0]));
  }
  if (!input_.has_frame_number()) {
    CheckFrameFile(input_, "input", frames_[0]);
    still_input_ = ReadInputs(input_.PathFor(frames_[0]));
  }
  still_seconds_ = SecondsSince(start);
  Start(frames_[0]);
}

FrameReader::~FrameReader() {
  if (pending_.valid()) pending_.wait();
}

void FrameReader::Start(int frame) {
  // std::launch::async starts the read on its own thread at once; a deferred one would run only
  // when its result was asked for, ending the overlap with rendering.
  pending_ = std::async(std::launch::async, [this, frame] { return Read(frame); });
}

FrameReader::MapFile FrameReader::ReadMap(const std::string& path,
                                          std::shared_ptr<headless::PixelRecycler> recycler) const {
  // The header is read separately for its windows, which are kept beside the decoded world.
  const OIIO::ImageSpec spec = ReadHeader(path);
  return MapFile{ReadWorld(path, ImageRole::kMap, depth_, std::move(recycler)), DataWindowOf(spec),
                 DisplayWindowOf(spec)};
}

void FrameReader::LayOut(const std::string& path, PlateInputs* inputs) const {
  const OIIO::ImageSpec& spec = inputs->header.spec;
  inputs->layout = LayOutChannels(path, spec.channelnames, spec.alpha_channel, reading_.channels,
                                  reading_.premultiply);
  inputs->display = DisplayWindowOf(spec);
  inputs->window = InputWindowOf(spec);
  if (inputs->window != inputs->display && depth_ != headless::Depth::k32) {
    throw RunError(path +
                   ": the data window reaches outside the display window, which renders "
                   "at --depth 32 only");
  }
}

std::shared_ptr<const PlateInputs> FrameReader::ReadInputs(
    const std::string& path, std::shared_ptr<headless::PixelRecycler> recycler) const {
  auto inputs = std::make_shared<PlateInputs>();
  inputs->header = ReadPlateHeader(path);
  LayOut(path, inputs.get());
  // A plate of one window and at most R, G, B and A is one world, read as any image is.
  if (DataWindowOf(inputs->header.spec) == inputs->display && inputs->layout.passes.size() == 1 &&
      !reading_.channels) {
    inputs->worlds.push_back(ReadWorld(path, ImageRole::kInput, depth_, std::move(recycler)));
    return inputs;
  }
  // Plates with several passes, a data window unlike the display window, or a channel selection
  // come here: the pixels are read once and each pass gets its own world from them.
  const Plate plate = ReadPlate(path);
  // Laid out again from the header read with the pixels, so the two always agree.
  inputs->header = plate.header;
  LayOut(path, inputs.get());
  for (const RenderPass& pass : inputs->layout.passes) {
    // The recycler is passed by copy because later passes need it too; the single-world path above
    // can move it.
    inputs->worlds.push_back(PassWorld(plate, pass, inputs->window, depth_, recycler));
  }
  return inputs;
}

FrameReader::Frame FrameReader::Read(int frame) const {
  const auto start = std::chrono::steady_clock::now();
  if (!still_map_) CheckFrameFile(map_, "map", frame);
  if (!still_input_) CheckFrameFile(input_, "input", frame);
  const MapFile map = still_map_ ? *still_map_ : ReadMap(map_.PathFor(frame), recycler_);
  Frame read{map.world, map.data, map.display, still_input_, 0.0};
  if (!read.plate) read.plate = ReadInputs(input_.PathFor(frame), recycler_);
  if (read.plate->window != read.plate->display) {
    // Only this frame's map pointer is replaced; map_data and map_display still hold the windows
    // of the map file.
    read.map = MapInWorldFrame(*map.world, read.plate->display, read.plate->window);
  }
  read.seconds = SecondsSince(start);
  return read;
}

FrameReader::Frame FrameReader::Next() {
  pending_.wait();
  std::future<Frame> current = std::move(pending_);
  // The next read starts before get, which rethrows this frame's error, so a failed frame does not
  // halt the sequence. With frames 5, 6 and 7, the first call starts 6, the second 7 and the third
  // nothing, so there must be no fourth call.
  if (++next_ < frames_.size()) Start(frames_[next_]);
  // A throw here leaves the stills' seconds untaken, so if the first frame fails they count with
  // the next one that succeeds.
  Frame frame = current.get();
  // The stills' reading counts with the first frame.
  frame.seconds += std::exchange(still_seconds_, 0.0);
  return frame;
}

}  // namespace pelliwog
