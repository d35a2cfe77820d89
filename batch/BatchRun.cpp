#include "batch/BatchRun.h"

#include "batch/BatchOptions.h"
#include "batch/BatchSession.h"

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
  CBatchSession session(parsed.options, console);
  return session.Run();
}

}  // namespace quorvane
