/*
 * Stops a run whose output would land on a file it reads. The identities of all files read are
 * collected first, and then each output path is looked up among them, so files are compared by
 * what they are and not by spelling.
 */
#include "files/SameFile.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "common/Errors.h"

namespace pelliwog {

std::string FileIdentity(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) == 0) {
    // The "file " and "path " prefixes keep the two kinds of identity from ever being equal.
    return "file " + std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
  }
  std::error_code ignored;
  return "path " + std::filesystem::weakly_canonical(path, ignored).string();
}

void RefuseOutputOverReadFiles(const FramePattern& output, const std::vector<ReadPattern>& reads,
                               const FrameRange& frames) {
  // Each file read, by identity, with the path and role to name it by.
  std::map<std::string, std::pair<std::string, const char*>> read_files;
  // All frames of all reads are gathered before any output is checked, because the output of frame
  // 1 may be the input of frame 5. Both loops need a step above zero to end.
  for (const ReadPattern& read : reads) {
    for (int frame = frames.first; frame <= frames.last; frame += frames.step) {
      const std::string path = read.pattern.PathFor(frame);
      // emplace keeps the first entry, so a file read in two roles is named by the role listed
      // first.
      read_files.emplace(FileIdentity(path), std::make_pair(path, read.role));
      if (!read.pattern.has_frame_number()) break;
    }
  }
  for (int frame = frames.first; frame <= frames.last; frame += frames.step) {
    const std::string path = output.PathFor(frame);
    const auto found = read_files.find(FileIdentity(path));
    if (found != read_files.end()) {
      throw UsageError("--output " + path + " is the " + found->second.second + " file " +
                       found->second.first + "; writing it would destroy the " +
                       found->second.second + ": choose another output name");
    }
    if (!output.has_frame_number()) break;
  }
}

}  // namespace pelliwog
