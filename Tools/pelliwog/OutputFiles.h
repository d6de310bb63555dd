// Worlds written to image files, atomically, in the world's own data type: 8-bit worlds to
// 8-bit files, 16-bit to 16-bit, float to float. A format that would store another type (PNG
// float, JPEG 16-bit, OpenEXR integers) is an error rather than a silent quantisation. Formats
// without alpha (JPEG) get red, green and blue only.
#pragma once

#include <OpenImageIO/imageio.h>

#include <memory>
#include <string>

#include "AtomicWrite.h"
#include "headless/World.h"

namespace pelliwog {

// Checks, before any work, that `path` names a format that can be written and, unless
// `overwrite`, that no file is there yet. Throws RunError naming the file.
void CheckOutputPath(const std::string& path, bool overwrite);

// Checks, before any work, that a file like `path` can be created in its folder and store the
// depth's data type, by writing a one-pixel file under a temporary name and removing it.
// Throws RunError naming the file.
void CheckOutputFormat(const std::string& path, headless::Depth depth);

class OutputImage {
 public:
  // Opens the temporary file for `path`, whose format CheckOutputFormat has accepted for this
  // depth. Throws RunError naming the file when it cannot be created.
  OutputImage(const std::string& path, int width, int height, headless::Depth depth);

  // False for formats that store no alpha: the world's alpha is then not written.
  bool keeps_alpha() const { return channels_ == 4; }

  // Writes the world (of the size and depth given when opening), closes the file and moves it
  // into place.
  void Write(const headless::World& world);

 private:
  AtomicFile file_;
  std::unique_ptr<OIIO::ImageOutput> out_;
  int channels_ = 4;
};

// Writes a whole world to `path` through an OutputImage.
void WriteImage(const headless::World& world, const std::string& path);

}  // namespace pelliwog
