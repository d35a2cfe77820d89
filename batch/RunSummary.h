#pragma once
// The summary of a sweep: one comma-separated table that every task adds its line to, the
// task's number, its row's cells and what its run ended with, CR LF ended. Tasks on many
// machines may add at once to a file in a shared folder: each holds an exclusive flock on the
// file while it looks at it and appends, and writes its whole line in one write at the end
// (O_APPEND), so lines never mix and the header is written once, by the task that finds the
// file empty.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/RunFigures.h"

namespace quorvane {

// "task", the grid's columns as named, then the figures' columns: status, final_error,
// validation_error, final_units, total_iterations, files (no option has one of those names).
std::string SummaryHeader(const std::vector<std::string>& columns);

// The task's line: its row's cells (empty cells when the task has no row), the exit status
// and the figures; the files separated by ";".
std::string SummaryLine(std::uint32_t task, const std::vector<std::string>& cells,
                        std::size_t columns, int status, const CRunFigures& figures);

// Opens the summary at path, creating it when missing (never through a symbolic link, and
// only a regular file), and under the lock writes the header when the file is empty, or else
// checks that its first line is that header; then appends line, unless it is empty. None, or
// why nothing more was written.
std::optional<std::string> AddToSummary(const std::string& path, const std::string& header,
                                        const std::string& line);

}  // namespace quorvane
