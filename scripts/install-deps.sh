#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Quorvane need, skipping
# those already present. "bench" adds what the benchmarks compare against, "memory" the
# measuring time(1) of scripts/batch-memory.sh.
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libgl-dev libpng-dev xvfb xauth fonts-liberation fonts-dejavu-core imagemagick
  xdotool xdg-utils locales desktop-file-utils dpkg-dev python3-dev pybind11-dev python3-numpy
  python3-sklearn python3-pytest python3-dask python3-distributed openmpi-bin libopenmpi-dev)
if [[ "${1:-}" == "bench" ]]; then
  packages+=(libopenblas-dev liblapacke-dev)
fi
if [[ "${1:-}" == "memory" ]]; then
  packages+=(time)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
