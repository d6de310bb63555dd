/*
 * Rejects an unusable output path by asking about the path first and its parent folder second; it
 * queries the file system and changes nothing.
 */
#include "files/OutputLocation.h"

#include <filesystem>

#include "common/Errors.h"

namespace pelliwog {

void CheckOutputLocation(const std::string& path) {
  namespace fs = std::filesystem;
  // With an error_code a failed query gives false instead of throwing, so an unreadable folder is
  // reported as missing.
  std::error_code ignored;
  if (fs::is_directory(path, ignored)) {
    throw RunError(path + ": is a folder; give the output file's name");
  }
  const fs::path folder = fs::path(path).parent_path();
  // A name without a folder goes in the current folder.
  if (folder.empty()) return;
  const std::string shown = folder.string() + "/";
  if (!fs::exists(folder, ignored)) {
    throw RunError(path + ": folder " + shown + " does not exist");
  }
  if (!fs::is_directory(folder, ignored)) {
    throw RunError(path + ": " + shown + " is not a folder");
  }
}

}  // namespace pelliwog
