/*
 * Refuses to let a run write over its own files, comparing paths by identity, not spelling.
 * FilesOf maps the identity of each file the patterns name to its path and role; RefuseClash looks
 * up a path about to be written and throws on a hit.
 */
#include "runs/SameFile.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "common/Errors.h"

namespace pelliwog {

namespace {

// Each file of the patterns, by identity, with the path and role to name it by.
using FilesByIdentity = std::map<std::string, std::pair<std::string, const char*>>;

FilesByIdentity FilesOf(const std::vector<NamedPattern>& patterns, const FrameRange& frames) {
  FilesByIdentity files;
  for (const NamedPattern& named : patterns) {
    for (const std::string& path : named.pattern.PathsOver(frames)) {
      // emplace keeps the first entry for an identity, so a file named by two patterns is reported
      // under the earlier one's role.
      files.emplace(FileIdentity(path), std::make_pair(path, named.role));
    }
  }
  return files;
}

void RefuseClash(const std::string& option, const std::string& path, const FilesByIdentity& files,
                 const std::string& remedy) {
  const auto found = files.find(FileIdentity(path));
  if (found == files.end()) return;
  const std::string role = found->second.second;
  throw UsageError(option + " " + path + " is the " + role + " file " + found->second.first +
                   "; writing it would destroy the " + role + ": " + remedy);
}

}  // namespace

std::string FileIdentity(const std::string& path) {
  struct stat status {};
  // The prefixes "file " and "path " keep the two kinds of identity from ever matching each other.
  if (stat(path.c_str(), &status) == 0) {
    return "file " + std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
  }
  std::error_code ignored;
  return "path " + std::filesystem::weakly_canonical(path, ignored).string();
}

void RefuseOutputOverReadFiles(const FramePattern& output, const std::vector<NamedPattern>& reads,
                               const FrameRange& frames) {
  // Built once over the whole range, so frame 5's output is also checked against what frame 6
  // reads.
  const FilesByIdentity read_files = FilesOf(reads, frames);
  for (const std::string& path : output.PathsOver(frames)) {
    RefuseClash("--output", path, read_files, "choose another output name");
  }
}

void RefuseReportOverRunFiles(const std::string& report, const std::vector<NamedPattern>& files,
                              const FrameRange& frames) {
  RefuseClash("--report", report, FilesOf(files, frames), "choose another report name");
}

}  // namespace pelliwog
