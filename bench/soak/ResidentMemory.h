// The process's resident memory as the kernel reports it in /proc/self/status.
#pragma once

#include <fstream>
#include <string>

struct ResidentMemory {
  long peak_kib = -1;     // VmHWM
  long current_kib = -1;  // VmRSS
};

inline ResidentMemory ReadResidentMemory() {
  ResidentMemory memory;
  std::ifstream status("/proc/self/status");
  std::string line;
  // Lines such as "VmRSS:	   10240 kB".
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) memory.peak_kib = std::stol(line.substr(6));
    if (line.rfind("VmRSS:", 0) == 0) memory.current_kib = std::stol(line.substr(6));
  }
  return memory;
}
