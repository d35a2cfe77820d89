#!/usr/bin/env bash
# Whole-process times of quorvane-batch against bench/numpy_peer.py on the same data and start
# network: Second Order on 20,000 two-input patterns (50 and 100 units) and Error Correction to
# 10 units on 569 patterns of 30 standardised inputs (breast-cancer sized): both on one thread,
# the median of REPEATS runs (default 3) with the two sides alternated, and quorvane-batch on
# every core (OpenBLAS on every core of a shared machine only measures its spinning threads).
# Usage: bench/compare-with-numpy.sh [REPEATS]
set -euo pipefail
cd "$(dirname "$0")/.."
repeats="${1:-3}"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVANE_TESTS=OFF >/dev/null
cmake --build build/release --target quorvane-batch >/dev/null
batch="$PWD/build/release/quorvane-batch"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$work" <<'EOF'
import sys
import numpy as np
from sklearn.datasets import load_breast_cancer
work = sys.argv[1]
rng = np.random.default_rng(7)
x = rng.uniform(-3, 3, size=(20000, 2))
t = np.sin(x[:, 0]) * np.cos(x[:, 1]) + 0.05 * rng.standard_normal(20000)
np.savetxt(f"{work}/surface.txt", np.column_stack([x, t]), fmt="%.6f", newline="\r\n")
cancer = load_breast_cancer()
features = (cancer.data - cancer.data.mean(0)) / cancer.data.std(0)
np.savetxt(f"{work}/cancer.txt", np.column_stack([features, cancer.target]), fmt="%.6f",
           newline="\r\n")
EOF

# Prints the median of the numbers on standard input.
median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
# Seconds of wall time a command takes.
seconds() { /usr/bin/time -f %e -o "$work/time" "$@" >/dev/null 2>&1; cat "$work/time"; }

# One line of figures for the runs set in batch_args and peer_args.
compare() {
  local name="$1" all="$2"
  local ours=() peers=() wide=()
  for _ in $(seq "$repeats"); do
    ours+=("$(QUORVANE_THREADS=1 seconds "$batch" "${batch_args[@]}")")
    peers+=("$(OPENBLAS_NUM_THREADS=1 OMP_NUM_THREADS=1 \
      seconds /usr/bin/python3 bench/numpy_peer.py "${peer_args[@]}")")
    wide+=("$(QUORVANE_THREADS=$all seconds "$batch" "${batch_args[@]}")")
  done
  local a b c
  a=$(printf '%s\n' "${ours[@]}" | median)
  b=$(printf '%s\n' "${peers[@]}" | median)
  c=$(printf '%s\n' "${wide[@]}" | median)
  printf '%-36s one thread: quorvane %7.2f s numpy %7.2f s (%.2fx); %s threads %7.2f s (%.2fx faster)\n' \
    "$name" "$a" "$b" "$(echo "$a / $b" | bc -l)" "$all" "$c" "$(echo "$a / $c" | bc -l)"
}

all=$(nproc)
for units in 50 100; do
  "$batch" "$work/surface.txt" --type approximation --units "$units" --iterations 0 \
    --centers inputs --seed 5 --save-network "$work/start$units.txt" --quiet \
    --output-folder "$work" >/dev/null 2>&1
  batch_args=("$work/surface.txt" --type approximation --params "$work/start$units.txt"
    --iterations 10 --trials 1 --desired-error 0 --quiet --output-folder "$work")
  peer_args=("$work/surface.txt" --params "$work/start$units.txt" --iterations 10)
  compare "sogm P=20000 H=$units, 10 iterations" "$all"
done
batch_args=("$work/cancer.txt" --type approximation --algorithm errcor --max-units 10
  --iterations 200 --desired-error 0 --quiet --output-folder "$work")
peer_args=("$work/cancer.txt" --algorithm errcor --max-units 10 --iterations 200)
compare "errcor 569 x 30 to 10 units" "$all"
