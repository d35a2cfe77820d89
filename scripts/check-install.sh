#!/usr/bin/env bash
# Checks the installation and the Debian package made from a folder that is already built
# (default build/test): cmake --install into a temporary prefix holds every file a desktop
# expects and the documentation folder Debian expects, the desktop entry validates, both
# programs answer --version from the prefix without a display; cpack -G DEB builds the package,
# dpkg-deb -c lists the same files (and the Python package, when the folder built it, below
# /usr/lib/python3/dist-packages), its fields declare what the Python package needs, and
# lintian finds no error in it.
set -euo pipefail
cd "$(dirname "$0")/.."
folder="${1:-build/test}"

fail() {
  echo "check-install: $*" >&2
  exit 1
}

files=(bin/quorvane bin/quorvane-batch share/applications/quorvane.desktop
  share/man/man1/quorvane.1.gz share/man/man1/quorvane-batch.1.gz share/doc/quorvane/copyright
  share/doc/quorvane/changelog.Debian.gz share/doc/quorvane/README.md
  share/doc/quorvane/examples/xor.txt share/doc/quorvane/examples/sinc.txt)
for size in 16 22 24 32 48 64 128 256; do
  files+=("share/icons/hicolor/${size}x${size}/apps/quorvane.png")
done

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$folder" --prefix "$prefix" >/dev/null
for file in "${files[@]}"; do
  [[ -f "$prefix/$file" ]] || fail "the install has no $file"
done
problems=$(desktop-file-validate --no-hints "$prefix/share/applications/quorvane.desktop" 2>&1) ||
  fail "the desktop entry does not validate: $problems"
[[ -z "$problems" ]] || fail "the desktop entry has warnings: $problems"
for page in quorvane quorvane-batch; do
  zcat "$prefix/share/man/man1/$page.1.gz" | grep -q '^\.TH ' || fail "$page.1.gz is no manual page"
done
for program in quorvane quorvane-batch; do
  answer=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/$program" --version) ||
    fail "$program --version failed"
  [[ "$answer" == "$program "[0-9]* ]] || fail "$program --version answered: $answer"
done

rm -f "$folder"/quorvane_*.deb
made=$(cd "$folder" && cpack -G DEB 2>&1) || fail "cpack failed: $made"
packages=("$folder"/quorvane_*.deb)
[[ -f "${packages[0]}" ]] || fail "cpack made no package"
listing=$(dpkg-deb -c "${packages[0]}")
for file in "${files[@]}"; do
  grep -q " \./usr/$file\$" <<<"$listing" || fail "the package has no /usr/$file"
done
# A build with the Python package packs it where Debian's python3 searches below /usr.
modules=("$folder"/python/quorvane/_core*.so)
if [[ -f "${modules[0]}" ]]; then
  grep -q " \./usr/lib/python3/dist-packages/quorvane/${modules[0]##*/}\$" <<<"$listing" ||
    fail "the package has no Python package in /usr/lib/python3/dist-packages"
fi
depends=$(dpkg-deb -f "${packages[0]}" Depends)
[[ "$depends" == *libqt6widgets6* ]] || fail "the package's dependencies miss Qt: $depends"
if [[ -f "${modules[0]}" ]]; then
  for need in "python3 (>= 3." "python3 (<< 3." python3-numpy; do
    [[ "$depends" == *"$need"* ]] || fail "the package ships the Python module without $need: $depends"
  done
  recommends=$(dpkg-deb -f "${packages[0]}" Recommends)
  [[ "$recommends" == *python3-sklearn* ]] || fail "the package does not recommend python3-sklearn"
fi
zcat "$prefix/share/doc/quorvane/changelog.Debian.gz" | head -n 1 |
  grep -q "^quorvane ($(dpkg-deb -f "${packages[0]}" Version)) " ||
  fail "the changelog's first entry is not the package's version"
# Warnings are left to the maintainer's judgement; an error is a package Debian would refuse.
lint=$(lintian --fail-on error "${packages[0]}" 2>&1) || fail "lintian reports errors: $lint"
echo "check-install: ${#files[@]} files installed and packaged in ${packages[0]}"
