#!/usr/bin/env bash
# Builds Quorvane with its tests and runs every test: the headless logic tests, the Qt window
# tests on the offscreen platform, quorvane-batch under mpirun and the Python package's tests
# (a Dask search among them), the install and Debian package of that build
# (scripts/check-install.sh), where its Python package lands for each install prefix
# (scripts/check-python-install.sh) and pip's install into a virtual environment
# (scripts/check-pip-install.sh); then the headless tests again as an unoptimised Debug build
# (which must compute the same numbers) under AddressSanitizer with UndefinedBehaviorSanitizer
# (LeakSanitizer included), optimised under ThreadSanitizer, and the four file readers' fuzz
# targets built with clang and run for 20 s each, all at once (scripts/fuzz.sh). Any sanitizer
# report or fuzz crash fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
jobs=$(nproc)

# Configures, builds and runs the tests of one build folder; extra arguments go to CMake.
build_and_test() {
  local folder="$1"
  shift
  cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$folder" -j "$jobs"
  ctest --test-dir "$folder" -j "$jobs" --output-on-failure --timeout 300
}

# Debug information is line tables only (-g1), all that a backtrace or a sanitizer's report
# reads: full information doubles the compile time of some files.
# With MPI, so the tests of quorvane-batch under mpirun run here without a build of their own.
build_and_test build/test -DQUORVANE_WITH_QT=ON -DQUORVANE_MPI=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
# The Python package's tests, with Debian's python3 against the package build/test holds.
PYTHONPATH=build/test/python PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -m pytest -q \
  -p no:cacheprovider tests/python
scripts/check-install.sh build/test
scripts/check-python-install.sh build/test
scripts/check-pip-install.sh

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
build_and_test build/asan -DQUORVANE_WITH_QT=OFF -DQUORVANE_SANITIZE=address,undefined \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
# At -O1, as ThreadSanitizer advises: it sees the same accesses and compiles in two thirds of the
# time of -O2.
build_and_test build/tsan -DQUORVANE_WITH_QT=OFF -DQUORVANE_SANITIZE=thread \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"

# A short fuzz run, so the clang build of the fuzz targets and the readers' checks stay working;
# 20 s keeps the whole command within 28 minutes on two cores.
scripts/fuzz.sh 20
