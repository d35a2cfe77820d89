#pragma once
// One task of a sweep: a settings table whose header names options of quorvane-batch ("units"
// or "--units") and whose rows hold their values, one run a row, so that a job array or a shell
// loop of any size runs the grid by row numbers alone. Rows are numbered from 1 under the
// header, as a spreadsheet's rows under a header line and GNU parallel's job numbers are.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/BatchOptions.h"

namespace quorvane {

struct CGridTask {
  std::vector<std::string> columns;  // as the header names them
  std::vector<std::string> options;  // the option of each column: "--units"
  std::size_t rows = 0;
  std::optional<std::vector<std::string>> cells;  // the task's row; none when there is no such row
};

// Reads the table at path and picks the task's row. The whole table is checked, so that every
// task of a broken table is refused alike: a file that cannot be read or is no table, a column
// that is no option of the program (or one of the sweep's own, or a second column of one
// option), a row of another length, no row at all. The refusal starts with the path.
std::optional<std::string> ReadGridTask(const std::string& path, std::uint32_t task,
                                        CGridTask& grid);

// The refusal of an option that both the command line and a column give: which of the two is
// meant cannot be known, and a run must not believe it ran with a setting it did not use.
std::optional<std::string> ColumnGivenTwice(const CGridTask& grid, const CBatchOptions& options);

// The task's row as arguments in the columns' order: an option with its cell, a flag alone
// for "yes". An empty cell, and a flag's "no", leave the option out, so the run takes the
// program's default. The refusal names the column and what its cell holds.
std::optional<std::string> RowArguments(const CGridTask& grid, std::vector<std::string>& args);

}  // namespace quorvane
