/*
 * Clears leftover temporary files beside a run's outputs. The outputs are grouped by folder, each
 * folder is listed once, and an entry is removed only if its name parses, belongs to one of the
 * outputs and its writer is judged gone.
 */
#include "files/StaleTemporaries.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <set>

#include "files/TemporaryNames.h"

namespace pelliwog {

namespace {

struct Location {
  std::string folder;  // "" for the current folder, else with its trailing '/'
  std::string name;
};

// "out/a.exr" splits into "out/" and "a.exr". The kept slash lets folder and entry name be joined
// directly later.
Location LocationOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return Location{"", path};
  return Location{path.substr(0, slash + 1), path.substr(slash + 1)};
}

// A regular file this process may judge: its own user's, or any when run as root.
bool MayJudge(const std::string& path) {
  struct stat status {};
  // lstat does not follow links, so a symbolic link with a matching name is refused instead of
  // being judged by its target.
  if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  return geteuid() == 0 || status.st_uid == geteuid();
}

}  // namespace

StaleSweep RemoveStaleTemporaries(const std::vector<std::string>& outputs) {
  std::map<std::string, std::set<std::string>> names_by_folder;
  for (const std::string& output : outputs) {
    const Location location = LocationOf(output);
    names_by_folder[location.folder].insert(location.name);
  }
  StaleSweep sweep;
  for (const auto& [folder, names] : names_by_folder) {
    DIR* listing = opendir(folder.empty() ? "." : folder.c_str());
    // A folder that cannot be opened, for instance one not created yet, is skipped without an
    // error.
    if (listing == nullptr) continue;
    while (const dirent* entry = readdir(listing)) {
      const auto temporary = ParseTemporaryName(entry->d_name);
      if (!temporary || names.count(temporary->final_name) == 0) continue;
      const std::string path = folder + entry->d_name;
      // A file this process may not judge counts as unknown without looking up its writer, so it
      // is reported and not removed. Files of running writers are left alone and not reported.
      const WriterState state = MayJudge(path) ? StateOf(temporary->writer) : WriterState::kUnknown;
      if (state == WriterState::kGone && unlink(path.c_str()) == 0) {
        ++sweep.removed;
      } else if (state == WriterState::kUnknown) {
        sweep.undecided.push_back(path);
      }
    }
    closedir(listing);
  }
  return sweep;
}

}  // namespace pelliwog
