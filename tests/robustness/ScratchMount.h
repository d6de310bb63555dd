// A small tmpfs mounted over a folder for the length of a test, to give the tool a full disk or
// a read-only folder. Mounting needs root; without it the mount is simply not made.
#pragma once

#include <string>

namespace pelliwog_test {

class ScratchMount {
 public:
  // `options` as for mount -o, e.g. "size=64k" or "ro".
  ScratchMount(const std::string& folder, const std::string& options, bool read_only);
  ~ScratchMount();
  ScratchMount(const ScratchMount&) = delete;
  ScratchMount& operator=(const ScratchMount&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why_not() const { return why_not_; }

 private:
  std::string folder_;
  bool mounted_ = false;
  std::string why_not_;
};

}  // namespace pelliwog_test
