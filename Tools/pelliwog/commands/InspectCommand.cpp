// pelliwog inspect: what an ST map holds and whether the effect will read it as meant.
#include <cmath>
#include <cstdio>

#include "commands/Commands.h"
#include "common/Errors.h"
#include "common/JsonText.h"
#include "common/MemoryBudget.h"
#include "files/ImageFiles.h"
#include "files/ImageMemory.h"
#include "files/MapFiles.h"
#include "maps/MapInspection.h"
#include "options/InspectJob.h"

namespace pelliwog {

// The keys and words listed under --json are those that Json and Name write, so a change to either
// needs the other. By the step formulas given here, a map read at 1920 pixels wide has steps of
// 1920 / 255 = 7.5 pixels in 8-bit, far above the 1/8 pixel limit, and 1920 / 32768 = 0.06 in
// 16-bit. The 16-bit step passes 1/8 pixel above a width of 4096.
const char kInspectHelp[] =
    "usage: pelliwog inspect MAP [--json] [--size WxH]\n"
    "\n"
    "Reports what the ST map MAP holds and how the effect will read it:\n"
    "  size, channels and stored type;\n"
    "  the range of s (red) and t (green), how many values are NaN or infinite, and how many\n"
    "    lie far outside the rest (outliers, read as the input's edge);\n"
    "  the pixel-centre convention, judged where the map is locally an identity: centres\n"
    "    ((x + 0.5) / W, as the effect reads maps), corners (x / (W - 1): fix with convert\n"
    "    --from-corners), uv (x / W, UV maps from 3D renders: render with distort --offset\n"
    "    none) or unknown (nowhere an identity, e.g. a lens map: inspect an identity map\n"
    "    exported by the same tool with the same settings to learn it);\n"
    "  the orientation: up (t rises from the bottom row, as the effect reads it) or down\n"
    "    (fix with convert --flip-t);\n"
    "  the step between two values the stored type allows at this size, in pixels (8-bit\n"
    "    W / 255; 16-bit W / 32768, the host's 16-bit range; half and float by their\n"
    "    precision at the largest value bar outliers), with a warning above 1/8 pixel;\n"
    "  the share of pixels that sample outside the input (s or t outside 0-1), where the\n"
    "    effect repeats the edge pixel; of pixels an 8 or 16-bit export clipped onto 0 or 1\n"
    "    (pinned); of the map's area where it folds over itself (its orientation reverses);\n"
    "    and of pixels with alpha above 0.\n"
    "\n"
    "  --json             one JSON object instead: width, height, channels, type, s_range,\n"
    "                     t_range ([min, max], null when no value is finite), nan_count,\n"
    "                     inf_count, outlier_count, convention (\"centres\", \"corners\",\n"
    "                     \"uv\", \"unknown\"), orientation (\"up\", \"down\", \"unknown\"),\n"
    "                     step_px, outside_fraction, pinned_fraction, fold_fraction,\n"
    "                     alpha_coverage, notes and warnings (lists of strings)\n"
    "  --size WxH         the size of the image the map reads; default: the map's own\n"
    "\n"
    "Exits 0 whenever the file was read, whatever the report finds.\n";

namespace {

// These words are part of the JSON output, so scripts may depend on them. The switch has no
// default, which lets a compiler that warns about unhandled enumerators point here when one is
// added; such a value would read "unknown".
const char* Name(Convention convention) {
  switch (convention) {
    case Convention::kCentres:
      return "centres";
    case Convention::kCorners:
      return "corners";
    case Convention::kUv:
      return "uv";
    case Convention::kUnknown:
      break;
  }
  return "unknown";
}

// The argument's enum type picks between this and the overload above, so Json can call Name for
// both fields.
const char* Name(Orientation orientation) {
  switch (orientation) {
    case Orientation::kUp:
      return "up";
    case Orientation::kDown:
      return "down";
    case Orientation::kUnknown:
      break;
  }
  return "unknown";
}

// JSON has no NaN or infinity, so such a value becomes null. Nine significant digits are enough to
// tell any two 32-bit floats apart: 0.1f prints as 0.100000001. The longest result, with sign and
// exponent, fits well within the buffer.
std::string Number(double value) {
  if (!std::isfinite(value)) return "null";
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

// A range without any finite value has no meaningful min and max, so the whole array gives way to
// null instead of holding two stale numbers.
std::string JsonRange(const ValueRange& range) {
  return range.any ? "[" + Number(range.min) + ", " + Number(range.max) + "]" : "null";
}

// The separator goes before each text but the first, so there is no trailing comma; an empty list
// gives "[]".
std::string JsonList(const std::vector<std::string>& texts) {
  std::string list;
  for (const std::string& text : texts) list += (list.empty() ? "" : ", ") + JsonString(text);
  return "[" + list + "]";
}

// Builds the object by hand on one line. Texts pass through JsonString and fractional values
// through Number, so a step or fraction that is not finite becomes null and the object still
// parses. Width and height are the map file's own, not those given with --size.
std::string Json(const ImageInfo& info, const MapReport& report) {
  return "{\"width\": " + std::to_string(info.width) +
         ", \"height\": " + std::to_string(info.height) +
         ", \"channels\": " + std::to_string(info.channel_names.size()) +
         ", \"type\": " + JsonString(info.type_name) +
         ", \"s_range\": " + JsonRange(report.s_range) +
         ", \"t_range\": " + JsonRange(report.t_range) +
         ", \"nan_count\": " + std::to_string(report.nan_count) +
         ", \"inf_count\": " + std::to_string(report.inf_count) +
         ", \"outlier_count\": " + std::to_string(report.outlier_count) +
         ", \"convention\": " + JsonString(Name(report.convention)) +
         ", \"orientation\": " + JsonString(Name(report.orientation)) +
         ", \"step_px\": " + Number(report.step_px) +
         ", \"outside_fraction\": " + Number(report.outside_fraction) +
         ", \"pinned_fraction\": " + Number(report.pinned_fraction) +
         ", \"fold_fraction\": " + Number(report.fold_fraction) +
         ", \"alpha_coverage\": " + Number(report.alpha_coverage) +
         ", \"notes\": " + JsonList(report.notes) + ", \"warnings\": " + JsonList(report.warnings) +
         "}\n";
}

// Pads the indented label to column 20 so the values line up. resize would also cut a longer
// label: with the two spaces of indent there is room for 18 characters, and the longest in use,
// "coordinate step", takes 15 and leaves three spaces before its value.
std::string Line(const char* label, const std::string& value) {
  std::string line = std::string("  ") + label;
  line.resize(20, ' ');
  return line + value + "\n";
}

std::string TextRange(const ValueRange& range) {
  return range.any ? Number(range.min) + " to " + Number(range.max) : "no finite value";
}

// Two decimals suit a reader but hide tiny shares: 0.125 gives "12.50%", while 0.00004 gives
// "0.00%". The JSON output keeps such a value, since it goes through Number as a plain fraction.
std::string Percent(double fraction) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f%%", 100.0 * fraction);
  return text;
}

std::string Text(const std::string& path, const ImageInfo& info, ImageSize input,
                 const MapReport& report) {
  std::string channels;
  for (const std::string& name : info.channel_names)
    channels += (channels.empty() ? "" : ",") + name;
  // Indexed below by the enumerator's numeric value, so the order here must match the declaration
  // of Convention, and the next array that of Orientation. A new enumerator needs an entry too, or
  // the index runs past the end.
  const char* conventions[] = {
      "centres: (x + 0.5) / W, as the effect reads maps", "corners: x / (W - 1)",
      "uv: x / W, as the effect reads maps with --offset none", "unknown: nowhere an identity"};
  const char* orientations[] = {"up: t rises from the bottom row, as the effect reads maps",
                                "down: t = 0 is the top row", "unknown"};
  char step[64];
  // The step is in pixels of the image the map reads, so that size is printed beside it and not
  // the map's. snprintf cuts the text at 63 characters if a type name is long.
  std::snprintf(step, sizeof step, "%.3g px (%s at %dx%d)", report.step_px, info.type_name.c_str(),
                input.width, input.height);
  std::string text = path + ": " + std::to_string(info.width) + "x" + std::to_string(info.height) +
                     ", " + std::to_string(info.channel_names.size()) + " channels (" + channels +
                     "), " + info.type_name + "\n";
  text += Line("s range", TextRange(report.s_range));
  text += Line("t range", TextRange(report.t_range));
  text += Line("NaN, infinite",
               std::to_string(report.nan_count) + ", " + std::to_string(report.inf_count));
  text += Line("outliers", std::to_string(report.outlier_count) +
                               " values of s or t far outside the rest (left out of the step)");
  // Unknown has two causes that the text tells apart: the test could not be made at this size and
  // type, or it was made and no identity was found. Json writes "unknown" for both.
  text += Line("convention",
               report.convention == Convention::kUnknown && !report.convention_judged
                   ? "unknown: at this size and stored type the identities cannot be told "
                     "apart"
                   : conventions[static_cast<int>(report.convention)]);
  text += Line("orientation", orientations[static_cast<int>(report.orientation)]);
  text += Line("coordinate step", step);
  text += Line("outside input", Percent(report.outside_fraction) +
                                    " of pixels (the effect repeats the edge pixel there)");
  text += Line("pinned", Percent(report.pinned_fraction) +
                             " of pixels clipped onto the stored type's limit, 0 or 1");
  text += Line("folds", Percent(report.fold_fraction) + " of the map's area turned over");
  text += Line("alpha coverage", Percent(report.alpha_coverage) + " of pixels above 0" +
                                     (info.has_alpha ? "" : " (no alpha channel)"));
  for (const std::string& note : report.notes) text += "note: " + note + "\n";
  for (const std::string& warning : report.warnings) text += "warning: " + warning + "\n";
  return text;
}

int Inspect(const InspectJob& job) {
  // The header is read on its own first, because the memory check needs the size before any pixels
  // are loaded.
  const ImageInfo info = ReadImageInfo(job.map);
  const ImageSize map_size{info.width, info.height};
  // A map may address an image of another size: a 960x540 map can read a 1920x1080 one. The
  // inspection is given that image's size, while the memory check goes by the map's.
  const ImageSize input = job.size.value_or(map_size);
  // Reading is the largest moment: the inspection's own scratch is smaller than the file's world.
  CheckMemory("inspect", "a " + SizeText(map_size) + " map", MapReadBytes(map_size));
  // The map read here is a temporary that is freed at the end of this statement; the report and
  // the header are all that the output needs.
  const MapReport report = InspectMap(ReadMap(job.map), info.stored_type, input);
  const std::string text = job.json ? Json(info, report) : Text(job.map, info, input, report);
  // The whole report is built before anything is printed, so an error on the way leaves standard
  // output empty. fputs adds no newline; both forms end with their own.
  std::fputs(text.c_str(), stdout);
  return kExitOk;
}

}  // namespace

int RunInspect(const std::vector<std::string>& args) { return Inspect(ParseInspectJob(args)); }

}  // namespace pelliwog
