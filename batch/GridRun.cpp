/*
 * Runs one row of a settings table as a batch session. The table is read and compared with the
 * command line, the summary is tried out, and only then is the row turned into arguments, parsed
 * with the command line's own and run. Refusals up to the summary's trial return at once; from
 * there on every way out passes through finish, so a refused row still leaves its line.
 */
#include "batch/GridRun.h"

#include <filesystem>
#include <optional>

#include "batch/BatchSession.h"
#include "batch/Checkpoint.h"
#include "batch/GridTask.h"
#include "batch/RunSummary.h"

namespace quorvane {

int RunGridTask(const std::vector<std::string>& args, const CBatchOptions& commandLine,
                const CBatchConsole& console) {
  const std::uint32_t task = *commandLine.task;
  const std::string& table = *commandLine.gridFile;
  auto refuse = [&](const std::string& problem) {
    console.err << "quorvane-batch: " + problem + '\n' + kBatchUsageLine + '\n';
    return kBatchUnusable;
  };
  CGridTask grid;
  if (const auto problem = ReadGridTask(table, task, grid)) return refuse("--grid: " + *problem);
  if (const auto problem = ColumnGivenTwice(grid, commandLine)) return refuse(*problem);

  const std::optional<std::string>& summary = commandLine.summaryFile;
  // An empty line makes AddToSummary open, lock and check the file and write only a header that is
  // lacking.
  const std::string header = SummaryHeader(grid.columns);
  // Checked before the run, so that a long run does not end unable to add its line.
  if (summary)
    if (const auto problem = AddToSummary(*summary, header, ""))
      return refuse("--summary: " + *summary + " " + *problem);
  auto finish = [&](int status, CRunFigures figures) {
    if (!summary) return status;
    // The summary is read from anywhere, the tasks may each start in a folder of their own.
    for (std::string& path : figures.files) {
      std::error_code error;
      const std::filesystem::path absolute = std::filesystem::absolute(path, error);
      // A path that cannot be made absolute stays as it was reported. Normalizing is textual:
      // "/data/runs/../a.png" becomes "/data/a.png" without asking the file system.
      if (!error) path = absolute.lexically_normal().string();
    }
    const std::string line = SummaryLine(task, grid.cells.value_or(std::vector<std::string>{}),
                                         grid.columns.size(), status, figures);
    const auto problem = AddToSummary(*summary, header, line);
    if (!problem) return status;
    console.err << "Error: The summary " + *summary + " " + *problem + '\n';
    // Only a success is turned into kBatchFailed by a summary that cannot be written; a run that
    // ended otherwise keeps its own status.
    return status == kBatchSucceeded ? kBatchFailed : status;
  };

  // RowArguments reads grid.cells without testing it, so a missing row has to leave here.
  if (!grid.cells) {
    refuse("--task: " + std::to_string(task) + " is not a row of " + table +
           ", whose rows are tasks 1 to " + std::to_string(grid.rows));
    return finish(kBatchUnusable, {});
  }
  const std::string row = "--grid " + table + ", task " + std::to_string(task) + ": ";
  std::vector<std::string> arguments;
  if (const auto problem = RowArguments(grid, arguments)) {
    refuse(row + *problem);
    return finish(kBatchUnusable, {});
  }
  const CParsedCommandLine parsed = ParseBatchArguments(arguments, args);
  if (parsed.kind != CParsedCommandLine::Kind::Run) {
    refuse(row + parsed.problem);
    return finish(kBatchUnusable, {});
  }
  CBatchOptions options = parsed.options;
  CCheckpointing checkpointing;
  // Zero means go on; any other value is the exit status.
  if (const int refused = PrepareCheckpointing(options, checkpointing, console))
    return finish(refused, {});
  CBatchSession session(options, console, std::move(checkpointing));
  const int status = session.Run();
  return finish(status, session.Figures());
}

}  // namespace quorvane
