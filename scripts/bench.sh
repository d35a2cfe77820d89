#!/usr/bin/env bash
# Builds and runs the benchmarks (optimised build); the cluster benchmark also as 2 ranks of 2
# threads and 4 ranks of 1 under mpirun, beside its one process of 4 threads.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh bench
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVANE_BENCH=ON \
  -DQUORVANE_MPI=ON -DQUORVANE_TESTS=OFF >/dev/null
cmake --build build/bench
for b in build/bench/bench/*_bench; do
  if [[ "$b" == */quorvane_cluster_bench ]]; then
    QUORVANE_THREADS=4 "$b" "$@"
    # mpirun refuses root unless told, and this machine may have fewer cores than ranks.
    export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
    for layout in "2 2" "4 1"; do
      read -r ranks threads <<<"$layout"
      mpirun -n "$ranks" --oversubscribe --bind-to none -x QUORVANE_THREADS="$threads" \
        -x QUORVANE_MPI_SHARE=always "$b" "$@"
    done
  else
    "$b" "$@"
  fi
done
