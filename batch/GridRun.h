#pragma once
// quorvane-batch --grid SETTINGS.csv --task N [--summary FILE.csv]: the task's row of the
// settings table joined to the command line's options, run as one batch session, and with
// --summary the run's line added to the sweep's table. Every task whose table and summary are
// usable adds its line, a refused one (no such row, a cell the options refuse) and a failed one
// too, with its exit status; one whose table or summary is unusable, or whose command line and
// table both give an option, is refused (status 2) before anything runs and adds none. The
// line names the files by absolute paths.

#include <string>
#include <vector>

#include "batch/BatchOptions.h"
#include "batch/BatchRun.h"

namespace quorvane {

// The exit status (batch/BatchRun.h); commandLine is args parsed, with a grid file and task.
int RunGridTask(const std::vector<std::string>& args, const CBatchOptions& commandLine,
                const CBatchConsole& console);

}  // namespace quorvane
