#include "common/MemoryBudget.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "common/Errors.h"

namespace pelliwog {

namespace {

constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();

// The first number in a file such as memory.max ("max" for none), or kUnlimited.
std::uint64_t LimitIn(const std::string& path) {
  std::ifstream file(path);
  unsigned long long value = 0;
  return file >> value ? value : kUnlimited;
}

// The memory control group's limit: version 2's memory.max or version 1's limit_in_bytes, in
// the process's own group (a farm job's) or at the root of the mount (inside a container).
std::uint64_t ControlGroupLimit() {
  std::uint64_t limit = kUnlimited;
  std::ifstream groups("/proc/self/cgroup");
  std::string line;
  while (std::getline(groups, line)) {
    const std::size_t first = line.find(':');
    const std::size_t second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string path = line.substr(second + 1);
    if (controllers.empty()) {
      limit = std::min(limit, LimitIn("/sys/fs/cgroup" + path + "/memory.max"));
    } else if (controllers == "memory") {
      limit = std::min(limit, LimitIn("/sys/fs/cgroup/memory" + path + "/memory.limit_in_bytes"));
    }
  }
  limit = std::min(limit, LimitIn("/sys/fs/cgroup/memory.max"));
  return std::min(limit, LimitIn("/sys/fs/cgroup/memory/memory.limit_in_bytes"));
}

// MemAvailable from /proc/meminfo (what can be taken without swapping), else the free pages
// where the system counts them, else no limit.
std::uint64_t SystemAvailable() {
  std::ifstream meminfo("/proc/meminfo");
  std::string line;
  while (std::getline(meminfo, line)) {
    std::istringstream fields(line);
    std::string key;
    unsigned long long kib = 0;
    if (fields >> key >> kib && key == "MemAvailable:")
      return static_cast<std::uint64_t>(kib) * 1024;
  }
#ifdef _SC_AVPHYS_PAGES
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  if (pages > 0 && page_size > 0) {
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
  }
#endif
  return kUnlimited;
}

}  // namespace

std::uint64_t AvailableMemory() {
  if (const char* text = std::getenv("PELLIWOG_MEMORY_AVAILABLE")) {
    std::istringstream stream(text);
    unsigned long long bytes = 0;
    char rest = 0;
    if (!(stream >> bytes) || stream >> rest || text[0] == '-') {
      throw RunError(std::string("PELLIWOG_MEMORY_AVAILABLE: '") + text +
                     "' is not a number of bytes");
    }
    return bytes;
  }
  return std::min(SystemAvailable(), ControlGroupLimit());
}

std::string FormatBytes(std::uint64_t bytes) {
  const char* units[] = {"bytes", "KiB", "MiB", "GiB", "TiB"};
  double value = static_cast<double>(bytes);
  int unit = 0;
  while (value >= 1024.0 && unit < 4) {
    value /= 1024.0;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", value, units[unit]);
  return text;
}

void CheckMemory(const std::string& command, const std::string& what, std::uint64_t needed) {
  const std::uint64_t available = AvailableMemory();
  if (needed <= available) return;
  throw RunError(command + ": " + what + " needs about " + FormatBytes(needed) +
                 " of memory, but only " + FormatBytes(available) + " is available");
}

}  // namespace pelliwog
