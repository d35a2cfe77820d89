#pragma once
// The ranks after 0 of an MPI run: each holds the data set rank 0 sends and serves its share of
// every quasi-Hessian build and inverse until rank 0 says the run is over. A command runs on a
// thread of its own while the rank's first thread sends heartbeats and takes a cancel for it.

#include "cluster/MpiChannel.h"

namespace quorvane {

// Serves until the quit command; returns the process's exit status (0, or 1 when rank 0 could
// not be reached).
int ServeKernels(CMpiChannel& channel);

}  // namespace quorvane
