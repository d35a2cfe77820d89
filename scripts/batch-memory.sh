#!/usr/bin/env bash
# Peak memory of quorvane-batch on a generated set of a million two-input patterns (24 MB of
# text), trained once as a classification set and once as an approximation set: the maximum
# resident set size of each run as /usr/bin/time -v reports it. Fails when the classification
# run needs more than the limit in MB (the first argument, default 700). Optimised build.
set -euo pipefail
cd "$(dirname "$0")/.."
limit_mb="${1:-700}"
scripts/install-deps.sh memory
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVANE_TESTS=OFF >/dev/null
cmake --build build/release --target quorvane-batch >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# 24 bytes a line: "+0.123456 -0.654321 -1" and CR LF; class +1 where both inputs share a sign.
awk 'BEGIN { srand(15); for (p = 0; p < 1000000; p++) { x = 2 * rand() - 1; y = 2 * rand() - 1;
       printf "%+.6f %+.6f %+d\r\n", x, y, (x * y > 0) ? 1 : -1 } }' >"$work/million.txt"
echo "data: 1000000 patterns, $(($(stat -c %s "$work/million.txt") / 1000000)) MB of text"

peak_mb() { awk -F: '/Maximum resident set size/ { print int($2 / 1024) }' "$1"; }
for type in approximation classification; do
  /usr/bin/time -v -o "$work/$type.time" build/release/quorvane-batch "$work/million.txt" \
    --type "$type" --units 4 --iterations 5 --trials 1 --seed 1 --quiet \
    --output-folder "$work" >/dev/null 2>"$work/$type.err" || { cat "$work/$type.err" >&2; exit 1; }
  echo "$type: $(peak_mb "$work/$type.time") MB peak"
done
peak=$(peak_mb "$work/classification.time")
if ((peak > limit_mb)); then
  echo "the classification run needs $peak MB, more than $limit_mb MB" >&2
  exit 1
fi
