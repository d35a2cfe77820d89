#pragma once
// The ranks after 0 of an MPI run: each holds the data set rank 0 sends and serves its share of
// every quasi-Hessian build and inverse until rank 0 says the run is over. A command runs on a
// thread of its own while the rank's first thread sends heartbeats and takes a cancel for it.

#include "cluster/MpiChannel.h"

namespace quorvane {

// What a server that heard nothing from rank 0 for PeerTimeout() returns: the job must be
// ended, as MPI cannot end it in order without rank 0.
constexpr int kRankZeroLost = 2;

// Serves until the quit command; returns the process's exit status (0, 1 when rank 0 could not
// be reached, kRankZeroLost when it fell silent, after saying so on standard error).
int ServeKernels(CMpiChannel& channel);

}  // namespace quorvane
