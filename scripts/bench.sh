#!/usr/bin/env bash
# Builds and runs the benchmarks (optimised build).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh bench
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVANE_BENCH=ON \
  -DQUORVANE_TESTS=OFF >/dev/null
cmake --build build/bench
for b in build/bench/bench/*_bench; do "$b" "$@"; done
