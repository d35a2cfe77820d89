#include "engine/training/TrainingStep.h"

#include <unistd.h>

namespace quorvane {

void RequireMemory(bool ok) {
  if (!ok) throw CTrainingFailure(RunFailure::OutOfMemory);
}

void RequireMatrixMemory(std::uint64_t m) {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  const double physical = pages > 0 && pageSize > 0 ? double(pages) * double(pageSize) : 0.0;
  const double needed = 3.0 * double(m) * double(m) * sizeof(double);
  if (physical != 0.0 && needed > physical / 2)
    throw CTrainingFailure(RunFailure::OutOfMemory, CFailureDetail{m});
}

}  // namespace quorvane
