// Output files are written under a temporary name in their own folder and renamed into place
// when complete, so the final name only ever holds a whole file. An interrupted run leaves no
// partial output: SIGINT and SIGTERM remove the temporary file; after SIGKILL only the hidden
// temporary file ("." + name + ".pelliwog-PID.tmp") can remain.
#pragma once

#include <string>

namespace pelliwog {

// Installs the SIGINT and SIGTERM handlers that remove the temporary file being written and
// end the process with exit code 130.
void InstallInterruptCleanup();

// One output file being written. Only one may be open at a time: the signal handlers know of
// one temporary file.
class AtomicFile {
 public:
  explicit AtomicFile(std::string final_path);
  ~AtomicFile();  // removes the temporary file unless committed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  const std::string& temp_path() const { return temp_path_; }

  // Renames the finished temporary file to the final name, replacing any file there.
  // Throws RunError naming the final path on failure.
  void Commit();

 private:
  std::string final_path_;
  std::string temp_path_;
  bool committed_ = false;
};

}  // namespace pelliwog
