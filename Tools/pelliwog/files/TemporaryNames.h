// Names of the temporary files outputs are written under, in the output's own folder:
//
//   .NAME.pelliwog-HOST-PID-BOOT-NAMESPACE-START-RANDOM.tmp
//
// HOST, PID and RANDOM make the name one that no other process gives, and the file is created
// exclusively besides. BOOT, NAMESPACE and START let a later run tell whether the writer is
// gone: a process id alone proves nothing, since containers reuse ids (every container started
// as `sh -c "exec pelliwog ..."` is process 1 of its own namespace) and so do long-running
// hosts. A writer is judged gone only when it ran on this kernel (BOOT: the first 8 hex digits
// of the boot id) and in this pid namespace (NAMESPACE: its inode number), and its id now names
// no process or one that started at another time (START: clock ticks after boot). Anything else
// (another host or container, a name this tool did not give) cannot be judged from here.
#pragma once

#include <optional>
#include <string>

namespace pelliwog {

struct WriterTag {
  std::string host;                      // the host name: the pod's name in a container
  long long pid = 0;                     // in the writer's own pid namespace
  std::string boot = "0";                // "0" when unknown
  unsigned long long pid_namespace = 0;  // 0 when unknown
  unsigned long long start = 0;          // 0 when unknown
};

// This process.
const WriterTag& ThisWriter();

// A fresh temporary name beside `final_path`, with a new random part on each call. When the name
// would be longer than a file name may be, it holds only the start of NAME.
std::string TemporaryPathFor(const std::string& final_path);

// The file a temporary name was to become (NAME, without folders) and who wrote it; nothing when
// `name` (without folders) is not a name TemporaryPathFor gives.
struct TemporaryName {
  std::string final_name;
  WriterTag writer;
};
std::optional<TemporaryName> ParseTemporaryName(const std::string& name);

enum class WriterState { kRunning, kGone, kUnknown };

// Whether the writer `tag` names still runs, as far as this process can tell.
WriterState StateOf(const WriterTag& tag);

}  // namespace pelliwog
