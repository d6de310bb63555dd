/*
 * Turns a run's record into JSON text and puts it on disk, in two steps around the run.
 * PrepareRunReport comes first, so that an unusable path is found before any frame is rendered.
 * WriteRunReport comes last, writing the text of RunReportJson to a temporary file and committing
 * it once complete. Both throw RunError on failure.
 */
#include "runs/RunReport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "common/Errors.h"
#include "common/JsonText.h"
#include "files/AtomicWrite.h"

namespace pelliwog {

namespace {

// Fixed at three decimals: 12.5 becomes 12.500, still a valid JSON number.
std::string Seconds(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

std::string JsonFrames(const std::vector<int>& frames) {
  std::string list = "[";
  for (std::size_t i = 0; i < frames.size(); ++i) {
    list += (i ? ", " : "") + std::to_string(frames[i]);
  }
  return list + "]";
}

std::string FailureList(const std::vector<FrameFailure>& failures) {
  std::string list = "[";
  for (std::size_t i = 0; i < failures.size(); ++i) {
    // The std::string makes the first + a string concatenation; two plain literals cannot be
    // added.
    list += std::string(i ? ", " : "") + "{\"frame\": " + std::to_string(failures[i].frame) +
            ", \"message\": " + JsonString(failures[i].message) + "}";
  }
  return list + "]";
}

}  // namespace

std::string RunReportJson(const RunRecord& record) {
  const std::string task = record.task
                               ? "{\"index\": " + std::to_string(record.task->index) +
                                     ", \"count\": " + std::to_string(record.task->count) +
                                     ", \"source\": " + JsonString(record.task->source) + "}"
                               : "null";
  const std::string frames =
      record.frames ? "{\"first\": " + std::to_string(record.frames->first) +
                          ", \"last\": " + std::to_string(record.frames->last) +
                          ", \"step\": " + std::to_string(record.frames->step) +
                          ", \"count\": " + std::to_string(record.frames->count()) + "}"
                    : "null";
  return "{\"task\": " + task + ",\n \"frames\": " + frames +
         ",\n \"written\": " + JsonFrames(record.written) +
         ",\n \"skipped\": " + JsonFrames(record.skipped) +
         ",\n \"failed\": " + FailureList(record.failed) +
         ",\n \"unfinished\": " + JsonFrames(record.unfinished) +
         ",\n \"seconds\": {\"total\": " + Seconds(record.seconds) +
         ", \"read\": " + Seconds(record.times.read) +
         ", \"render\": " + Seconds(record.times.render) +
         ", \"write\": " + Seconds(record.times.write) +
         "},\n \"error\": " + (record.error.empty() ? "null" : JsonString(record.error)) +
         ",\n \"exit_code\": " + std::to_string(record.exit_code) + "}\n";
}

void PrepareRunReport(const std::string& path) {
  const std::string refused = path + ": cannot write the report there: ";
  struct stat status {};
  // lstat looks at a link itself, so even a link to a regular file is refused. When lstat fails,
  // as for a path that does not exist yet, the decision is left to the probe below.
  if (lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    throw RunError(refused + (S_ISDIR(status.st_mode)
                                  ? "it is a folder"
                                  : "it is a link, device or pipe, which the report would "
                                    "replace; give the report a path of its own"));
  }
  try {
    // The report is written last, beside its final name: its folder must take new files.
    const AtomicFile probe(path);
  } catch (const RunError& error) {
    std::string reason = error.what();
    // The probe's message may already start with the path, which `refused` supplies, so it is cut
    // to avoid naming it twice.
    if (reason.rfind(path + ": ", 0) == 0) reason.erase(0, path.size() + 2);
    throw RunError(refused + reason);
  }
  // Removal waits until the probe succeeds, so a refused path keeps its earlier report. ENOENT
  // just means there was none.
  if (unlink(path.c_str()) != 0 && errno != ENOENT) {
    throw RunError(path + ": cannot replace the earlier report: " + std::strerror(errno));
  }
}

void WriteRunReport(const std::string& path, const RunRecord& record) {
  AtomicFile file(path);
  {
    std::ofstream stream(file.temp_path(), std::ios::binary | std::ios::trunc);
    stream << RunReportJson(record);
    // Flushing pushes buffered text out now, so that a full disk shows in the stream's state
    // before the check.
    stream.flush();
    if (!stream) throw RunError(path + ": cannot write the report");
  }
  // The inner block has closed the stream by here, and a failed write has thrown before reaching
  // this commit.
  file.Commit();
}

}  // namespace pelliwog
