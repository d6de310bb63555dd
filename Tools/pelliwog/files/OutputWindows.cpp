/*
 * Finds out by experiment which windows an output format keeps. LostWindows settles the cases that
 * need no trial, then writes a file of zeros with the given windows, closes it, reads the header
 * back and words each difference through Text. The trial lives under an AtomicFile's temporary
 * name and is not committed, so the output path itself is untouched.
 */
#include "files/OutputWindows.h"

#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <vector>

#include "common/Errors.h"
#include "common/Stderr.h"
#include "files/AtomicWrite.h"
#include "files/Writers.h"

namespace pelliwog {

namespace {

// OpenEXR's notation: the first and last pixel, inclusive.
std::string Text(const PixelWindow& window) {
  return "(" + std::to_string(window.x) + "," + std::to_string(window.y) + ")-(" +
         std::to_string(window.right() - 1) + "," + std::to_string(window.bottom() - 1) + ")";
}

}  // namespace

std::optional<std::string> LostWindows(const std::string& path, const PixelWindow& data,
                                       const PixelWindow& display) {
  // Equality alone is not enough: two equal windows at (10,0) still need the trial, as a format
  // may drop the origin.
  if (data == display && data.x == 0 && data.y == 0) return std::nullopt;
  const auto out = CreateWriter(path);
  if (out->supports("negativeorigin") && out->supports("displaywindow")) return std::nullopt;
  const std::string format = out->format_name();

  OIIO::ImageSpec spec(data.width, data.height, 1, OIIO::TypeDesc::UINT8);
  spec.x = data.x;
  spec.y = data.y;
  spec.full_x = display.x;
  spec.full_y = display.y;
  spec.full_width = display.width;
  spec.full_height = display.height;
  const AtomicFile trial(path);
  // In strips of rows: little memory whatever the size, few calls.
  constexpr int kStripRows = 64;
  const std::vector<unsigned char> zeros(static_cast<std::size_t>(data.width) * kStripRows, 0);
  bool written = out->open(trial.temp_path(), spec);
  for (int y = data.y; written && y < data.bottom(); y += kStripRows) {
    // Rows are numbered in the data window's coordinates, end excluded: a window from y -8 to
    // bottom 92 is written as -8 to 56, then 56 to 92. The short last strip uses the front of the
    // buffer.
    written = out->write_scanlines(y, std::min(y + kStripRows, data.bottom()), 0,
                                   OIIO::TypeDesc::UINT8, zeros.data());
  }
  // Closing has to come before the read below, which needs a complete file.
  if (!written || !out->close()) {
    throw RunError(path + ": cannot write: " + OneLine(out->geterror()));
  }
  PixelWindow data_read, display_read;
  {
    const QuietStderr quiet;  // declared first: it outlives the decoder
    // The trial file's name has no image extension: the reader is chosen by the format.
    auto in = OIIO::ImageInput::create(format);
    OIIO::ImageSpec read;
    if (!in || !in->open(trial.temp_path(), read)) {
      OIIO::geterror();
      throw RunError(path + ": cannot read back a trial " + format + " file");
    }
    data_read = PixelWindow{read.x, read.y, read.width, read.height};
    display_read = PixelWindow{read.full_x, read.full_y, read.full_width, read.full_height};
  }
  std::string lost;
  if (data_read != data)
    lost = "its data window " + Text(data) + " reads back as " + Text(data_read);
  if (display_read != display) {
    // The wording depends on whether a data window was reported before it, so that two losses read
    // as one sentence.
    lost += lost.empty() ? "its display window " + Text(display) + " reads back as "
                         : " and its display window " + Text(display) + " as ";
    lost += Text(display_read);
  }
  if (lost.empty()) return std::nullopt;
  return lost;
}

}  // namespace pelliwog
