// The report of one run as a JSON file, written atomically:
//   {"task": {"index": 1, "count": 4, "source": "SLURM_ARRAY_TASK_ID"} or null,
//    "frames": {"first": 1007, "last": 1012, "step": 1, "count": 6} or null (an empty share),
//    "written": [1007, ...], "skipped": [...], "failed": [{"frame": 1009, "message": "..."}],
//    "unfinished": [...],
//    "seconds": {"total": 12.5, "read": 3.1, "render": 6.0, "write": 2.2},
//    "error": null or "...", "exit_code": 0}
// A run without --frames is frame 0.
#pragma once

#include <string>

#include "runs/RunRecord.h"

namespace pelliwog {

std::string RunReportJson(const RunRecord& record);

// Before the run, once `path` is known to be none of the run's other files: checks that a report
// can be written there (a file its folder takes, where nothing but a regular file stands), and
// only then removes an earlier report at `path`, so that a run that is killed leaves none that
// could be taken for its own. Throws RunError naming `path` when it cannot.
void PrepareRunReport(const std::string& path);

// Throws RunError naming `path` when the report cannot be written.
void WriteRunReport(const std::string& path, const RunRecord& record);

}  // namespace pelliwog
