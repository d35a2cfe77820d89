#!/usr/bin/env bash
# Whole-process times of the Error Correction Algorithm to 10 units on the wide-input set (569
# patterns of 30 inputs) against the numpy peer: quorvane-batch on one thread and on all cores,
# the peer on one OpenBLAS thread and on each of PEER_THREADS (default 4: OpenBLAS on every core
# of a shared machine can take minutes a run), the sides alternated run by run
# (other work on the machine shifts every side alike), then the median of each side.
#   scripts/bench-error-correction.sh [REPETITIONS]     (default 5)
# BATCH (default build/bench/quorvane-batch) picks the program; the final errors must agree.
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions=${1:-5}
batch=${BATCH:-build/bench/quorvane-batch}
cores=$(nproc)
peer_threads=${PEER_THREADS:-4}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bench/wide_inputs_data.py "$work/wide.txt"

# Prints the seconds of one run and keeps its final error in $work/$1.error.
run() {
  local side=$1
  shift
  /usr/bin/time -f %e -o "$work/time" "$@" >"$work/out" 2>/dev/null
  head -n 1 "$work/out" >"$work/$side.error"
  cat "$work/time"
}

sides=("quorvane:1" "quorvane:$cores" "numpy:1")
for t in $peer_threads; do sides+=("numpy:$t"); done
for ((r = 1; r <= repetitions; r++)); do
  for side in "${sides[@]}"; do
    kind=${side%%:*}
    threads=${side##*:}
    if [[ $kind == quorvane ]]; then
      seconds=$(run "$side" env QUORVANE_THREADS="$threads" "$batch" "$work/wide.txt" \
        --algorithm errcor --max-units 10 --desired-error 0 --output-folder "$work" --quiet)
    else
      seconds=$(run "$side" env OPENBLAS_NUM_THREADS="$threads" \
        bench/numpy_error_correction.py "$work/wide.txt" --max-units 10 --iterations 200)
    fi
    echo "$seconds" >>"$work/$side.times"
    echo "run $r $side: $seconds s, error $(cat "$work/$side.error")"
  done
done
echo "medians of $repetitions runs (seconds):"
for side in "${sides[@]}"; do
  printf '  %-14s %s\n' "$side" "$(sort -g "$work/$side.times" | awk '{v[NR] = $1}
    END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}')"
done
