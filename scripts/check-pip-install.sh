#!/usr/bin/env bash
# Checks that pip installs the Python package from this checkout into a virtual environment with
# nothing downloaded: python3 -m venv --system-site-packages (numpy and scikit-learn from
# Debian), then pip install --no-build-isolation . in the checkout, which builds the module with
# the project's CMake; the environment's python then imports the package from / out of the
# environment and fits and predicts. The environment is removed afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "check-pip-install: $*" >&2
  exit 1
}

python=/usr/bin/python3
checker="$PWD/scripts/check-installed-package.py"
# pip takes these from Debian: without one the build fails or pip looks for it on the network.
missing=()
for module_and_package in numpy:python3-numpy sklearn:python3-sklearn \
  setuptools:python3-setuptools wheel:python3-wheel; do
  module="${module_and_package%%:*}"
  "$python" -c "import $module" 2>/dev/null || missing+=("${module_and_package#*:}")
done
[[ ${#missing[@]} -eq 0 ]] || fail "these Debian packages are missing: ${missing[*]}"

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
environment="$folder/venv"
out=$("$python" -m venv --system-site-packages "$environment" 2>&1) ||
  fail "python3 -m venv failed (it needs python3-venv): $out"
out=$(PIP_DISABLE_PIP_VERSION_CHECK=1 "$environment/bin/pip" install --no-build-isolation . 2>&1) ||
  fail "pip install --no-build-isolation . failed: $out"

imported=$(cd / && "$environment/bin/python" "$checker") ||
  fail "the package pip installed does not import and fit"
[[ "$imported" == "$(realpath "$environment")"/* ]] ||
  fail "the environment imported the package from $imported, not from its own site-packages"
echo "check-pip-install: pip installed the package into a virtual environment, where it fits"
