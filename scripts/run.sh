#!/usr/bin/env bash
# Builds Quorvane and starts the window. The Python package is built beside the two programs
# where its build dependencies are installed (scripts/install-deps.sh python).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVANE_TESTS=OFF >/dev/null
targets=(quorvane quorvane-batch)
# Read whole first: grep -q may stop reading early, and pipefail would count that against it.
known=$(cmake --build build/release --target help)
if grep -q '^quorvane_python_core:' <<<"$known"; then
  targets+=(quorvane_python_core)
fi
cmake --build build/release --target "${targets[@]}"
exec build/release/quorvane "$@"
