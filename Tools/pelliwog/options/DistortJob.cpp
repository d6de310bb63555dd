/*
 * Builds the DistortJob that describes one distort run. The three file patterns come first because
 * the frame selection depends on whether their names hold frame numbers; a task's share is then
 * cut from that selection, while the output and report are checked for collisions against the
 * whole of it. Render settings, depth, type and the other values follow. A conflict found on the
 * way throws, so the order of the steps also decides which error the user sees.
 */
#include "options/DistortJob.h"

#include <string>
#include <vector>

#include "common/Errors.h"
#include "common/ValueParsers.h"
#include "options/Arguments.h"
#include "options/CommonOptions.h"
#include "runs/SameFile.h"

namespace pelliwog {

namespace {

const std::vector<OptionSpec> kOptions = {
    {"--map", "", true},          {"--input", "", true},          {"--output", "-o", true},
    {"--filter", "", true},       {"--offset", "", true},         {"--premultiply", "", false},
    {"--depth", "", true},        {"--threads", "", true},        {"--frames", "", true},
    {"--overwrite", "-y", false}, {"--skip-existing", "", false}, {"--compression", "", true},
    {"--half", "", false},        {"--module", "", true},         {"--type", "", true},
    {"--channels", "", true},     {"--task", "", true},           {"--report", "", true}};

FrameRange SelectedFrames(const ParsedOptions& options, const DistortJob& job) {
  // One numbered name among the three is enough to make --frames mandatory, since there would be
  // no number to put in it.
  const bool any_pattern =
      job.map.has_frame_number() || job.input.has_frame_number() || job.output.has_frame_number();
  const auto text = options.Find("--frames");
  if (!text) {
    if (any_pattern) {
      throw UsageError("distort: --frames is needed when a file name holds a frame number");
    }
    return FrameRange{};
  }
  const FrameRange frames = ParseFrameRange("--frames", *text);
  // Only the output has to be numbered for several frames: a still map or input can serve them
  // all, but ten frames cannot share one output file.
  if (frames.count() > 1 && !job.output.has_frame_number()) {
    throw UsageError("distort: --output '" + job.output.text() +
                     "' needs a frame number (#### or %04d) to hold " +
                     std::to_string(frames.count()) + " frames");
  }
  return frames;
}

// The value of the popup choice that `text` names.
int PopupValue(const std::string& option, const std::string& text, const PopupParam& popup) {
  std::vector<std::string> names;
  // Names are collected in popup order, so the index ParseChoice returns picks the same entry
  // again; the entry's value, not its index, is what the settings hold.
  for (int i = 0; i < popup.num_choices; ++i) names.emplace_back(popup.choices[i].name);
  return popup.choices[ParseChoice(option, text, names)].value;
}

RenderSettings SettingsOf(const ParsedOptions& options) {
  // Filter and offset start at their popups' defaults and change only when the option is given.
  RenderSettings settings;
  if (const auto filter = options.Find("--filter")) {
    settings.filter = PopupValue("--filter", *filter, kFilterPopup);
  }
  if (const auto offset = options.Find("--offset")) {
    settings.offset = PopupValue("--offset", *offset, kOffsetPopup);
  }
  settings.premultiply = options.Has("--premultiply");
  return settings;
}

}  // namespace

DistortJob ParseDistortJob(const std::vector<std::string>& args) {
  const ParsedOptions options = ParseOptions("distort", args, kOptions);
  DistortJob job{FramePattern("--map", options.Required("--map")),
                 FramePattern("--input", options.Required("--input")),
                 FramePattern("--output", options.Required("--output"))};
  job.overwrite = options.Has("--overwrite");
  job.skip_existing = options.Has("--skip-existing");
  if (job.overwrite && job.skip_existing) {
    throw UsageError("distort: --overwrite and --skip-existing cannot be used together");
  }
  job.selected = SelectedFrames(options, job);
  job.numbered = options.Has("--frames");
  job.frames = job.selected;
  if (const auto task = options.Find("--task")) {
    job.task = ParseTaskShare("--task", *task, ProcessEnvironment());
    // FramesOfShare gives nothing when the task has no frames. job.frames then still holds the
    // whole selection, so empty_share must be looked at before frames is used.
    const auto share = FramesOfShare(job.selected, *job.task);
    job.empty_share = !share;
    if (share) job.frames = *share;
  }
  job.settings = SettingsOf(options);
  // Across every frame --frames selects: a task's report or output must not be another task's
  // file either.
  RefuseOutputOverReadFiles(job.output, {{"map", job.map}, {"input", job.input}}, job.selected);
  job.report = options.Find("--report");
  if (job.report) {
    RefuseReportOverRunFiles(*job.report,
                             {{"map", job.map}, {"input", job.input}, {"output", job.output}},
                             job.selected);
  }
  job.depth = DepthOption(options);
  if (options.Has("--half")) {
    // --half fixes the depth at 32: --depth 32 beside it is accepted, 8 or 16 throws. Without
    // --half an absent --depth stays empty.
    if (job.depth && *job.depth != headless::Depth::k32) {
      throw UsageError("distort: --half needs --depth 32");
    }
    job.depth = headless::Depth::k32;
  }
  job.threads = ThreadsOption(options);
  job.channels = ChannelsOption(options);
  // This call also refuses --half together with --type.
  job.type = PlateTypeOption(options);
  job.compression = options.Find("--compression");
  job.module = options.Find("--module");
  return job;
}

}  // namespace pelliwog
