#include "files/Writers.h"

#include <cctype>

#include "common/Errors.h"

namespace pelliwog {

std::unique_ptr<OIIO::ImageOutput> CreateWriter(const std::string& path) {
  auto out = OIIO::ImageOutput::create(path);
  if (!out) {
    OIIO::geterror();  // drop the library's message: ours names the file and the reason
    throw RunError(path + ": unknown image format (no writer for this file name extension)");
  }
  return out;
}

std::string FormatName(const std::string& writer) {
  if (writer == "openexr") return "OpenEXR";
  std::string name = writer;
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace pelliwog
