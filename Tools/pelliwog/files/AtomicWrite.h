// Output files are written under a temporary name in their own folder and moved to their final
// name when complete. The temporary name is one no other process gives (TemporaryNames.h) and
// the file is created exclusively, so two runs writing the same outputs at once (a re-queued
// task whose first copy still runs) never write into one file. The move is the only step that
// makes a file visible: the final name only ever holds a whole file written by one process.
//
// An interrupted run leaves no partial output: SIGINT and SIGTERM remove the temporary file and
// say so on stderr; after SIGKILL the hidden temporary file remains, for a later run over the
// same outputs to remove (StaleTemporaries.h).
#pragma once

#include <sys/types.h>

#include <string>

namespace pelliwog {

// Installs the SIGINT and SIGTERM handlers that remove the temporary file being written, print
// one line on stderr and end the process with exit code 130.
void InstallInterruptCleanup();

// What a name holds at one moment, to tell later whether it still holds the same file.
struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  long long modified_ns = 0;
  long long changed_ns = 0;
  bool operator==(const FileStamp& other) const;
  bool operator!=(const FileStamp& other) const { return !(*this == other); }
};
// The entry `path` names itself (a link, not what it points to).
FileStamp StampOf(const std::string& path);

// One output file being written. Only one may be open at a time: the signal handlers know of
// one temporary file.
class AtomicFile {
 public:
  // Creates the temporary file beside `final_path`. Throws RunError naming `final_path` when its
  // folder does not take new files.
  explicit AtomicFile(std::string final_path);
  ~AtomicFile();  // removes the temporary file unless it was moved into place
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  const std::string& temp_path() const { return temp_path_; }

  // Moves the finished file to the final name, replacing whatever is there. Throws RunError
  // naming the final path on failure.
  void Commit();

  // Moves the finished file to the final name only while the name still holds what `expected`
  // saw there (nothing, when it saw nothing). Returns false, leaving the file at the final name
  // as it is, when another file took its place meanwhile. Throws RunError as Commit does.
  bool CommitOver(const FileStamp& expected);

 private:
  void Rename();
  bool MoveIntoEmptyName();

  std::string final_path_;
  std::string temp_path_;
  bool committed_ = false;
};

}  // namespace pelliwog
