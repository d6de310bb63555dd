#include "options/CommonOptions.h"

#include <OpenImageIO/imageio.h>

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
  return kDepths[ParseChoice("--depth", *text, {"8", "16", "32"})];
}

int ThreadsOption(const ParsedOptions& options) {
  const auto text = options.Find("--threads");
  if (!text) return 0;
  const int threads = ParseInteger("--threads", *text, 1, kMaxThreads);
  OIIO::attribute("threads", threads);
  OIIO::attribute("exr_threads", threads);
  return threads;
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

}  // namespace pelliwog
