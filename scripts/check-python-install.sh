#!/usr/bin/env bash
# Checks where cmake --install puts the Python package of a folder that is already built
# (default build/test), for each prefix Debian's python3 is used with: below /usr and /usr/local
# (installed with DESTDIR, never into the real ones) the package lands in a site folder of
# /usr/bin/python3 and imports from that copy; below a user's ~/.local (a temporary HOME) python3
# imports it through its user site with no PYTHONPATH. Each copy fits and predicts a few points.
set -euo pipefail
cd "$(dirname "$0")/.."
folder="${1:-build/test}"

fail() {
  echo "check-python-install: $*" >&2
  exit 1
}

[[ -f "$folder/cmake_install.cmake" ]] || fail "$folder is no configured build folder"
modules=("$folder"/python/quorvane/_core*.so)
[[ -f "${modules[0]}" ]] || fail "$folder has not built the Python package"
python=/usr/bin/python3
checker="$PWD/scripts/check-installed-package.py"
version=$("$python" -c 'import sys; print(f"python{sys.version_info[0]}.{sys.version_info[1]}")')

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Installs the build below the prefix $1, with the environment that follows.
install_to() {
  local prefix="$1"
  shift
  local out
  out=$(env "$@" cmake --install "$folder" --prefix "$prefix" 2>&1) ||
    fail "cmake --install --prefix $prefix failed: $out"
}

# Imports the package from / with the given environment and checks that it came from the
# folder $1 and fits (scripts/check-installed-package.py).
import_and_fit() {
  local expected="$1"
  shift
  local imported
  imported=$(cd / && env "$@" "$python" "$checker") ||
    fail "the package in $expected does not import and fit"
  [[ "$imported" == "$(realpath "$expected")" ]] ||
    fail "python3 imported $imported instead of the package in $expected"
}

# The folders site.py puts on python3's default sys.path (each once it exists).
site_folders=$("$python" -c 'import site; print(*site.getsitepackages(), sep="\n")')
for prefix_and_site in "/usr lib/python3/dist-packages" "/usr/local lib/$version/dist-packages"; do
  read -r prefix site <<<"$prefix_and_site"
  destdir="$tmp/staged${prefix//\//-}"
  install_to "$prefix" DESTDIR="$destdir"
  package="$destdir$prefix/$site/quorvane"
  [[ -f "$package/__init__.py" ]] || fail "--prefix $prefix did not install into $prefix/$site"
  grep -qxF "$prefix/$site" <<<"$site_folders" ||
    fail "$prefix/$site is not a site folder of $python: $site_folders"
  import_and_fit "$package" PYTHONPATH="$destdir$prefix/$site"
done

home="$tmp/home"
install_to "$home/.local" HOME="$home"
package="$home/.local/lib/$version/site-packages/quorvane"
[[ -f "$package/__init__.py" ]] || fail "--prefix ~/.local did not install into its user site"
import_and_fit "$package" -u PYTHONPATH -u PYTHONUSERBASE -u PYTHONNOUSERSITE HOME="$home"
echo "check-python-install: the package imports below /usr, /usr/local and ~/.local"
