// Writes the Linux build's output of every pixel scene, one file each (<scene>.pixels), for the
// Windows build's tests to compare with. Usage: write_linux_pixels OUTPUT_DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "PixelScenes.h"

namespace {

// Dumps the bytes with no header, so the comparing test can check only the total size before it
// compares channels.
void WritePixels(const std::string& dir, const pixel_scenes::Scene& scene,
                 const std::vector<std::uint8_t>& pixels) {
  const std::string path = dir + "/" + scene.name + ".pixels";
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(pixels.data()),
             static_cast<std::streamsize>(pixels.size()));
  // Closing flushes the buffer, so a full disk may show only here. A failed open or write also
  // leaves the stream failed, so the one check below covers all three.
  file.close();
  if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_linux_pixels OUTPUT_DIR\n");
    return 2;
  }
  try {
    std::string error;
    auto host = headless::Host::Load(PELLIWOG_MODULE_PATH, &error);
    if (!host) throw std::runtime_error("cannot load " PELLIWOG_MODULE_PATH ": " + error);
    if (host->GlobalSetup() != PF_Err_NONE || host->ParamsSetup() != PF_Err_NONE) {
      throw std::runtime_error("global or parameter setup failed");
    }
    // Creates missing parents too and accepts an existing directory; its exception reaches the
    // handler below.
    std::filesystem::create_directories(argv[1]);
    // One host renders the scenes in turn; the first failure ends the run, leaving earlier files
    // in place.
    for (const pixel_scenes::Scene& scene : pixel_scenes::AllScenes()) {
      WritePixels(argv[1], scene, pixel_scenes::Render(*host, scene));
    }
    return 0;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "write_linux_pixels: %s\n", failure.what());
    return 1;
  }
}
