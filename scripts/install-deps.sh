#!/usr/bin/env bash
# Installs the Debian packages that one use of Quorvane needs, skipping those already present:
#   run     building and starting the program (the default)
#   python  and building the Python package
#   package and making the Debian package of all of it (cpack's dependency scan)
#   test    and building and running every test: the window tests, MPI, the Python package with
#           its Dask search, pip in a virtual environment, the Debian package and its lint,
#           the tools for screenshots of the real window, and clang with libFuzzer for the
#           fuzz targets
#   bench   and the libraries the benchmarks compare against, and MPI for the cluster benchmark
#   memory  and the measuring time(1) of scripts/batch-memory.sh
# Not root and without sudo, it names the missing packages and the command that installs them.
set -euo pipefail

run=(g++ cmake ninja-build pkg-config qt6-base-dev libgl-dev libpng-dev fonts-liberation
  fonts-dejavu-core xdg-utils)
python=(python3-dev pybind11-dev python3-numpy python3-sklearn)
package=("${python[@]}" dpkg-dev file)
test=("${package[@]}" libgtest-dev libgmock-dev python3-pytest python3-dask
  python3-distributed python3-venv python3-setuptools python3-wheel openmpi-bin libopenmpi-dev
  locales desktop-file-utils lintian xvfb xauth imagemagick xdotool clang libclang-rt-dev)

packages=("${run[@]}")
case "${1:-run}" in
  run) ;;
  python) packages+=("${python[@]}") ;;
  package) packages+=("${package[@]}") ;;
  test) packages+=("${test[@]}") ;;
  bench) packages+=(libbenchmark-dev libopenblas-dev liblapacke-dev openmpi-bin libopenmpi-dev) ;;
  memory) packages+=(time) ;;
  *)
    echo "usage: $0 [run|python|package|test|bench|memory]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

install=(env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends
  "${missing[@]}")
if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  echo "These Debian packages are missing: ${missing[*]}" >&2
  echo "Install them as root, then run this again:" >&2
  echo "  su -c 'apt-get update && apt-get install --no-install-recommends ${missing[*]}'" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" "${install[@]}"
