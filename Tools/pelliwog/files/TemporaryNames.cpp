/*
 * Builds temporary file names that carry their writer's identity, and reads them back to tell
 * whether that writer still runs. ThisWriter gathers the identity from the system and /proc once;
 * TemporaryPathFor formats it into a name, ParseTemporaryName undoes that, and StateOf compares
 * the result with this process and /proc. The formatter and the parser must agree on field order
 * and widths, or leftovers are no longer recognised. Whatever cannot be established ends as
 * kUnknown, never as kGone.
 */
#include "files/TemporaryNames.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <vector>

namespace pelliwog {

namespace {

constexpr char kMarker[] = ".pelliwog-";
constexpr char kEnding[] = ".tmp";
constexpr std::size_t kHostLength = 40;
constexpr std::size_t kBootDigits = 8;
constexpr std::size_t kRandomDigits = 12;
constexpr std::size_t kLongestName = NAME_MAX;

bool IsHex(const std::string& text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool IsNumber(const std::string& text) {
  // Nineteen digits always fit an unsigned 64-bit integer, so std::stoull cannot overflow on text
  // that passes; twenty digits might not.
  if (text.empty() || text.size() > 19) return false;
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string SafeHostName() {
  char name[HOST_NAME_MAX + 1] = {};
  // The last byte is kept out of the call and stays zero, so a cut-off name is still terminated.
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "unknown";
  std::string host;
  for (const char* c = name; *c != '\0' && host.size() < kHostLength; ++c) {
    // Other characters become '_', so that the host cannot bring a slash or a space into the file
    // name.
    const bool kept =
        std::isalnum(static_cast<unsigned char>(*c)) || *c == '.' || *c == '_' || *c == '-';
    host += kept ? *c : '_';
  }
  return host;
}

std::string BootId() {
  std::ifstream file("/proc/sys/kernel/random/boot_id");
  std::string id;
  std::getline(file, id);
  id = id.substr(0, kBootDigits);
  // The boot id's first group is exactly eight hex digits. Anything else yields "0", which StateOf
  // refuses to judge.
  return id.size() == kBootDigits && IsHex(id) ? id : "0";
}

unsigned long long PidNamespaceOf(const std::string& process) {
  struct stat status {};
  // stat follows the /proc link to the namespace itself, whose inode number identifies it. Zero
  // stands for unknown.
  if (stat(("/proc/" + process + "/ns/pid").c_str(), &status) != 0) return 0;
  return status.st_ino;
}

// The process's start time in clock ticks after boot (field 22 of /proc/PID/stat); nothing
// when it cannot be read, with errno telling why (ENOENT: no such process).
std::optional<unsigned long long> StartTimeOf(const std::string& process) {
  const int file = open(("/proc/" + process + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return std::nullopt;
  char text[1024];
  const ssize_t size = read(file, text, sizeof text - 1);
  close(file);
  if (size <= 0) {
    errno = size == 0 ? ENOENT : errno;  // a process that ends while read shows nothing
    return std::nullopt;
  }
  const std::string line(text, static_cast<std::size_t>(size));
  // The command name, field 2, is in parentheses and may hold spaces and parentheses.
  const std::size_t name_end = line.rfind(')');
  std::istringstream fields(line.substr(name_end == std::string::npos ? 0 : name_end + 1));
  std::string field;
  // Counting starts at 3 because the text after the closing parenthesis begins with the third
  // field, the process state.
  for (int number = 3; name_end != std::string::npos && fields >> field; ++number) {
    if (number == 22) {
      if (!IsNumber(field)) break;
      return std::stoull(field);
    }
  }
  // Set so that a line that cannot be parsed is not mistaken for ENOENT, which StateOf takes as
  // proof that the process is gone.
  errno = EIO;
  return std::nullopt;
}

WriterTag FindThisWriter() {
  WriterTag tag;
  tag.host = SafeHostName();
  tag.pid = getpid();
  tag.boot = BootId();
  tag.pid_namespace = PidNamespaceOf("self");
  tag.start = StartTimeOf("self").value_or(0);
  return tag;
}

// /proc shows this process's own pid namespace (a container's /proc may show its host's).
bool ProcShowsThisNamespace() {
  const WriterTag& self = ThisWriter();
  const std::string own = std::to_string(self.pid);
  // Looks this process up by number and compares with what /proc/self gave. Process 1 of a
  // container, looked up in its host's /proc, would find the host's init and fail here. A start
  // time that cannot be read compares unequal too.
  return PidNamespaceOf(own) == self.pid_namespace && StartTimeOf(own) == self.start;
}

std::string RandomDigits() {
  unsigned char bytes[kRandomDigits / 2];
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    std::random_device device;
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(device());
  }
  std::string digits;
  for (const unsigned char byte : bytes) {
    char pair[3];
    // Two digits for each byte, zero-padded (7 gives "07"), so six bytes always make the 12 digits
    // the parser demands.
    std::snprintf(pair, sizeof pair, "%02x", byte);
    digits += pair;
  }
  return digits;
}

std::string FormatTag(const WriterTag& tag) {
  return tag.host + "-" + std::to_string(tag.pid) + "-" + tag.boot + "-" +
         std::to_string(tag.pid_namespace) + "-" + std::to_string(tag.start);
}

}  // namespace

const WriterTag& ThisWriter() {
  // Gathered on the first call and kept, so all names from one run carry the same tag.
  static const WriterTag tag = FindThisWriter();
  return tag;
}

std::string TemporaryPathFor(const std::string& final_path) {
  const std::size_t slash = final_path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : final_path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? final_path : final_path.substr(slash + 1);
  const std::string suffix =
      kMarker + FormatTag(ThisWriter()) + "-" + RandomDigits() + std::string(kEnding);
  // The 1 is for the leading dot. With a limit of 255 and a suffix of 90 bytes, NAME keeps at most
  // 164. Only NAME is shortened, since the suffix must stay whole to be parsed.
  const std::size_t room = kLongestName - 1 - suffix.size();
  if (name.size() > room) name.resize(room);
  return folder + "." + name + suffix;
}

std::optional<TemporaryName> ParseTemporaryName(const std::string& name) {
  const std::size_t ending = sizeof kEnding - 1;
  if (name.size() < 2 + ending || name[0] != '.' ||
      name.compare(name.size() - ending, ending, kEnding) != 0) {
    return std::nullopt;
  }
  // The last marker is taken, so an output whose own name contains the marker still splits in the
  // right place. A position below 2 would leave NAME empty.
  const std::size_t marker = name.rfind(kMarker);
  if (marker == std::string::npos || marker < 2) return std::nullopt;
  // HOST may hold '-': the five fields after it are read from the end.
  std::string rest = name.substr(marker + sizeof kMarker - 1);
  rest.resize(rest.size() - ending);
  std::vector<std::string> fields;
  // Peels fields off the end: "node-7-42-1a2b3c4d-4026531836-9000-0123456789ab" gives the random
  // part, start, namespace, boot and pid in that order, and leaves "node-7" as the host.
  for (int i = 0; i < 5; ++i) {
    const std::size_t dash = rest.rfind('-');
    if (dash == std::string::npos) return std::nullopt;
    fields.push_back(rest.substr(dash + 1));
    rest.resize(dash);
  }
  const std::string& random = fields[0];
  const std::string& start = fields[1];
  const std::string& pid_namespace = fields[2];
  const std::string& boot = fields[3];
  const std::string& pid = fields[4];
  // Checked before the conversions below, as std::stoull throws on text that is not a number. A
  // boot of "0" is accepted because BootId writes it when the id is unknown.
  if (rest.empty() || random.size() != kRandomDigits || !IsHex(random) || !IsNumber(start) ||
      !IsNumber(pid_namespace) || !(boot == "0" || (boot.size() == kBootDigits && IsHex(boot))) ||
      !IsNumber(pid)) {
    return std::nullopt;
  }
  TemporaryName parsed;
  // Skips the leading dot: in ".a.exr.pelliwog-..." the marker is at 6, so five characters from
  // position 1 give "a.exr".
  parsed.final_name = name.substr(1, marker - 1);
  parsed.writer =
      WriterTag{rest, std::stoll(pid), boot, std::stoull(pid_namespace), std::stoull(start)};
  return parsed;
}

WriterState StateOf(const WriterTag& tag) {
  const WriterTag& self = ThisWriter();
  // Zeros are ruled out first: two unknown values would compare equal and pass for a match.
  const bool judged_here = tag.boot != "0" && tag.pid_namespace != 0 && tag.start != 0 &&
                           tag.host == self.host && tag.boot == self.boot &&
                           tag.pid_namespace == self.pid_namespace;
  if (!judged_here || !ProcShowsThisNamespace()) return WriterState::kUnknown;
  errno = 0;
  const auto start = StartTimeOf(std::to_string(tag.pid));
  // Only a missing process proves the writer gone; other errors, such as a denied read, leave it
  // unknown.
  if (!start) return errno == ENOENT ? WriterState::kGone : WriterState::kUnknown;
  // A different start time means the id was given to another process after the writer ended.
  return *start == tag.start ? WriterState::kRunning : WriterState::kGone;
}

}  // namespace pelliwog
