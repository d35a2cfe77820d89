#!/usr/bin/env bash
# Builds the libFuzzer targets of the four file readers with clang (address and undefined
# behaviour sanitizers) and runs each for a set time, all at once: scripts/fuzz.sh [seconds]
# (default 60). Each target starts from its seed files in tests/fuzz/corpus/<reader>/ and
# keeps what it finds in build/fuzz/corpus/<reader>/; a crashing input is written to
# build/fuzz/crashes/<reader>/ and makes the script fail. The logs are build/fuzz/<reader>.log.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
readers=(data_file parameter_file testing_file new_data)

# -O1 and line tables only, as fuzzing builds usually are: a sixth less to compile than -O2 -g,
# and a report's stack still names file and line. The kernels keep their -O3.
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
  -DQUORVANE_FUZZ=ON -DQUORVANE_TESTS=OFF -DQUORVANE_WITH_QT=OFF >/dev/null
cmake --build build/fuzz -j "$(( $(nproc) < 6 ? $(nproc) : 6 ))" \
  --target "${readers[@]/%/_fuzz}"

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
pids=()
for reader in "${readers[@]}"; do
  mkdir -p "build/fuzz/corpus/$reader" "build/fuzz/crashes/$reader"
  "build/fuzz/tests/fuzz/${reader}_fuzz" -max_total_time="$seconds" -max_len=4096 \
    -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/crashes/$reader/" \
    "build/fuzz/corpus/$reader" "tests/fuzz/corpus/$reader" >"build/fuzz/$reader.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!readers[@]}"; do
  reader="${readers[$i]}"
  if wait "${pids[$i]}"; then status="no crash"; else status="FAILED"; failed=1; fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "build/fuzz/$reader.log" | grep -o '[0-9]*$' || true)
  echo "$reader: ${runs:-?} executions, $status (build/fuzz/$reader.log)"
done
exit "$failed"
