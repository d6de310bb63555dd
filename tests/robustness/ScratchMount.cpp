/*
 * Creates the folder and tries to mount a tmpfs over it; a refused mount is kept as a readable
 * reason instead of thrown, so that a test can skip.
 */
#include "ScratchMount.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace pelliwog_test {

ScratchMount::ScratchMount(const std::string& folder, const std::string& options, bool read_only)
    : folder_(folder) {
  std::filesystem::create_directories(folder);
  const unsigned long flags = MS_NOSUID | MS_NODEV | (read_only ? MS_RDONLY : 0);
  if (::mount("tmpfs", folder.c_str(), "tmpfs", flags, options.c_str()) == 0) {
    mounted_ = true;
  } else {
    why_not_ = "cannot mount a tmpfs here (" + std::string(std::strerror(errno)) +
               "); run as root where mounts are allowed";
  }
}

ScratchMount::~ScratchMount() {
  // Detaching succeeds even while something still has the mount open.
  if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

}  // namespace pelliwog_test
