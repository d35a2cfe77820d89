/*
 * Parses the arguments and picks the way to go on. Help and version go to standard output, a
 * refusal with the usage line to standard error, and a sweep's row to RunGridTask. Any other run
 * first prepares its checkpointing, where a nonzero result becomes the exit status, and then hands
 * it to a CBatchSession.
 */
#include "batch/BatchRun.h"

#include "batch/BatchOptions.h"
#include "batch/BatchSession.h"
#include "batch/Checkpoint.h"
#include "batch/GridRun.h"

namespace quorvane {

int RunBatch(const std::vector<std::string>& args, const CBatchConsole& console) {
  const CParsedCommandLine parsed = ParseBatchArguments(args);
  switch (parsed.kind) {
    case CParsedCommandLine::Kind::Help:
      console.out << BatchHelp();
      return kBatchSucceeded;
    case CParsedCommandLine::Kind::Version:
      console.out << BatchVersion();
      return kBatchSucceeded;
    case CParsedCommandLine::Kind::Unusable:
      console.err << "quorvane-batch: " << parsed.problem << '\n' << kBatchUsageLine << '\n';
      return kBatchUnusable;
    case CParsedCommandLine::Kind::Run:
      break;
  }
  if (parsed.options.gridFile) return RunGridTask(args, parsed.options, console);
  CBatchOptions options = parsed.options;
  CCheckpointing checkpointing;
  if (const int refused = PrepareCheckpointing(options, checkpointing, console)) return refused;
  CBatchSession session(options, console, std::move(checkpointing));
  return session.Run();
}

}  // namespace quorvane
