#pragma once
// A file size limit (RLIMIT_FSIZE, `ulimit -f`) as a write error: a write past it raises SIGXFSZ,
// whose default action ends the process with a file cut midway. With the signal ignored the
// write fails with EFBIG instead, which the writers handle as they handle a full disk. Both
// programs call it first thing in main, before any thread starts.

namespace quorvane {

// Ignores SIGXFSZ for the whole process; its children inherit the ignored disposition.
void IgnoreFileSizeSignal();

}  // namespace quorvane
