/*
 * Turns the raw text of options shared by several commands into typed values. Each function looks
 * its option up in an already parsed ParsedOptions and settles what absence means: nullopt where
 * the caller decides, a fixed default where there is one. Text that is present goes through the
 * value parsers, except the channel list, which is split here.
 */
#include "options/CommonOptions.h"

#include "common/Errors.h"
#include "common/ValueParsers.h"

namespace pelliwog {

namespace {

constexpr int kMaxThreads = 1024;

}  // namespace

std::optional<headless::Depth> DepthOption(const ParsedOptions& options) {
  const auto text = options.Find("--depth");
  if (!text) return std::nullopt;
  constexpr headless::Depth kDepths[] = {headless::Depth::k8, headless::Depth::k16,
                                         headless::Depth::k32};
  // ParseChoice's result indexes the array, so both lists must keep the same order: "16" is the
  // second choice and gives Depth::k16.
  return kDepths[ParseChoice("--depth", *text, {"8", "16", "32"})];
}

int ThreadsOption(const ParsedOptions& options) {
  const auto text = options.Find("--threads");
  if (!text) return 0;
  return ParseInteger("--threads", *text, 1, kMaxThreads);
}

std::optional<ImageSize> SizeOption(const ParsedOptions& options) {
  const auto text = options.Find("--size");
  if (!text) return std::nullopt;
  return ParseSize("--size", *text);
}

StoredType MapTypeOption(const ParsedOptions& options) {
  const auto text = options.Find("--type");
  if (!text) return StoredType::kFloat;
  constexpr StoredType kTypes[] = {StoredType::kFloat, StoredType::kHalf, StoredType::kUint16};
  return kTypes[ParseChoice("--type", *text, {"float", "half", "uint16"})];
}

std::optional<StoredType> PlateTypeOption(const ParsedOptions& options) {
  const auto text = options.Find("--type");
  // --half stands for --type half, but giving it beside any --type, even half, throws.
  if (options.Has("--half")) {
    if (text) throw UsageError(options.command() + ": --type and --half cannot be used together");
    return StoredType::kHalf;
  }
  if (!text) return std::nullopt;
  constexpr StoredType kTypes[] = {StoredType::kUint8, StoredType::kUint16, StoredType::kHalf,
                                   StoredType::kFloat};
  return kTypes[ParseChoice("--type", *text, {"uint8", "uint16", "half", "float"})];
}

std::optional<std::vector<std::string>> ChannelsOption(const ParsedOptions& options) {
  const auto text = options.Find("--channels");
  if (!text) return std::nullopt;
  std::vector<std::string> names;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text->find(',', start);
    // For "R,Z" the first pass takes "R" and moves start to 2; the second finds no comma, and npos
    // - start still reaches the end, giving "Z". Empty text, a doubled comma or a trailing one
    // yields an empty name and throws.
    const std::string name = text->substr(start, comma - start);
    if (name.empty()) {
      throw UsageError("--channels: '" + *text + "' is not a list of channel names (R,G,B,Z...)");
    }
    names.push_back(name);
    if (comma == std::string::npos) return names;
    start = comma + 1;
  }
}

}  // namespace pelliwog
