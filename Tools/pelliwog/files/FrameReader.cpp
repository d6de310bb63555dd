/*
 * Keeps one file read in flight ahead of the caller: the constructor starts the first frame, and
 * each Next starts the following one before handing back the one already read. Stills are loaded
 * before that first start, so the reading thread finds them complete and shares them between
 * frames. Next may be called once per entry of the frame list, since nothing is pending after the
 * last.
 */
#include "files/FrameReader.h"

#include <chrono>
#include <utility>

#include "files/ImageFiles.h"
#include "sequences/Progress.h"

namespace pelliwog {

FrameReader::FrameReader(const FramePattern& map, const FramePattern& input, headless::Depth depth,
                         std::vector<int> frames)
    : map_(map), input_(input), depth_(depth), frames_(std::move(frames)) {
  if (frames_.empty()) return;
  const auto start = std::chrono::steady_clock::now();
  if (!map_.has_frame_number()) {
    still_map_ = ReadWorld(map_.PathFor(frames_[0]), ImageRole::kMap, depth_);
  }
  if (!input_.has_frame_number()) {
    still_input_ = ReadWorld(input_.PathFor(frames_[0]), ImageRole::kInput, depth_);
  }
  still_seconds_ = SecondsSince(start);
  Start(frames_[0]);
}

FrameReader::~FrameReader() {
  if (pending_.valid()) pending_.wait();
}

void FrameReader::Start(int frame) {
  pending_ = std::async(std::launch::async, [this, frame] { return Read(frame); });
}

FrameReader::Frame FrameReader::Read(int frame) const {
  const auto start = std::chrono::steady_clock::now();
  Frame read{still_map_, still_input_, 0.0};
  if (!read.map) read.map = ReadWorld(map_.PathFor(frame), ImageRole::kMap, depth_, recycler_);
  if (!read.input) {
    read.input = ReadWorld(input_.PathFor(frame), ImageRole::kInput, depth_, recycler_);
  }
  read.seconds = SecondsSince(start);
  return read;
}

FrameReader::Frame FrameReader::Next() {
  // Waiting before Start keeps two reads from running at once; an exception stays stored until
  // get.
  pending_.wait();
  std::future<Frame> current = std::move(pending_);
  if (++next_ < frames_.size()) Start(frames_[next_]);
  Frame frame = current.get();
  // The stills' reading counts with the first frame.
  frame.seconds += std::exchange(still_seconds_, 0.0);
  return frame;
}

}  // namespace pelliwog
