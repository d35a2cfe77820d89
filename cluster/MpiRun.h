#pragma once
// quorvane-batch under mpirun: rank 0 runs the batch session with the other ranks as its
// kernel peers, the other ranks serve the kernels. Started without an MPI launcher the program
// touches no MPI at all.

#include <functional>

namespace quorvane {

// True when an MPI launcher started this process (its environment says so).
bool StartedByMpiLauncher();

// Initialises MPI, runs `session` on rank 0 (or serves on the others) and ends MPI: in order
// when every rank answered, by MPI_Abort with the session's status when one was lost. Returns
// the exit status.
int RunMpiProcess(int& argc, char**& argv, const std::function<int()>& session);

}  // namespace quorvane
