#include "sequences/Sequence.h"

#include <cctype>
#include <optional>

#include "common/Errors.h"

namespace pelliwog {

namespace {

// Frame numbers stay below a billion so that they print in at most nine digits.
constexpr int kMaxFrameDigits = 9;

std::optional<int> ParseFrameNumber(const std::string& text) {
  if (text.empty() || text.size() > kMaxFrameDigits) return std::nullopt;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  return std::stoi(text);
}

// A pattern found in a name: where it starts, how long it is and its padding.
struct PatternMatch {
  std::size_t position = 0;
  std::size_t length = 0;
  int width = 0;
};

// The pattern starting at `i`, if any: a run of '#', or "%d" / "%0Nd".
std::optional<PatternMatch> PatternAt(const std::string& path, std::size_t i) {
  if (path[i] == '#') {
    std::size_t end = i;
    while (end < path.size() && path[end] == '#') ++end;
    return PatternMatch{i, end - i, static_cast<int>(end - i)};
  }
  if (path[i] != '%') return std::nullopt;
  std::size_t end = i + 1;
  while (end < path.size() && std::isdigit(static_cast<unsigned char>(path[end]))) ++end;
  if (end >= path.size() || path[end] != 'd') return std::nullopt;
  const std::string digits = path.substr(i + 1, end - i - 1);
  const std::size_t length = end - i + 1;
  // "%d" prints the plain number and "%04d" pads with zeros; "%4d" would pad with blanks.
  if (digits.empty()) return PatternMatch{i, length, 1};
  if (digits.size() == 2 && digits[0] == '0' && digits[1] != '0') {
    return PatternMatch{i, length, digits[1] - '0'};
  }
  return std::nullopt;
}

}  // namespace

FrameRange ParseFrameRange(const std::string& option, const std::string& text) {
  const std::size_t dash = text.find('-');
  // A step follows a range only: "1001-1100x2".
  const std::size_t times = dash == std::string::npos ? std::string::npos : text.find('x', dash);
  const auto first = ParseFrameNumber(text.substr(0, dash));
  const auto last = dash == std::string::npos
                        ? first
                        : ParseFrameNumber(text.substr(dash + 1, times - (dash + 1)));
  const auto step =
      times == std::string::npos ? std::optional<int>(1) : ParseFrameNumber(text.substr(times + 1));
  if (!first || !last || !step || *last < *first || *step < 1) {
    throw UsageError(option + " '" + text +
                     "': expected FIRST-LAST (e.g. 1001-1100), FIRST-LASTxSTEP (1001-1100x2) or "
                     "one frame, with FIRST <= LAST, no negative frames and a step of 1 or more");
  }
  return FrameRange{*first, *last, *step};
}

FramePattern::FramePattern(const std::string& option, const std::string& path) : text_(path) {
  std::optional<PatternMatch> found;
  // Only the file's own name is searched, so folder names may hold '#' or '%'.
  const std::size_t slash = path.rfind('/');
  for (std::size_t i = slash == std::string::npos ? 0 : slash + 1; i < path.size(); ++i) {
    const auto match = PatternAt(path, i);
    if (!match) continue;
    if (found) {
      throw UsageError(option + " '" + path + "': more than one frame number pattern");
    }
    found = match;
    i += match->length - 1;
  }
  if (!found) return;
  prefix_ = path.substr(0, found->position);
  suffix_ = path.substr(found->position + found->length);
  width_ = found->width;
}

std::string FramePattern::PathFor(int frame) const {
  if (!has_frame_number()) return text_;
  std::string digits = std::to_string(frame);
  if (static_cast<int>(digits.size()) < width_) {
    digits.insert(0, static_cast<std::size_t>(width_) - digits.size(), '0');
  }
  return prefix_ + digits + suffix_;
}

std::vector<std::string> FramePattern::PathsOver(const FrameRange& frames) const {
  if (!has_frame_number()) return {text_};
  std::vector<std::string> paths;
  paths.reserve(static_cast<std::size_t>(frames.count()));
  for (const int frame : frames) paths.push_back(PathFor(frame));
  return paths;
}

}  // namespace pelliwog
