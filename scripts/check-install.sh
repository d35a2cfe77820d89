#!/usr/bin/env bash
# Checks the installation and the Debian package made from a folder that is already built
# (default build/test): cmake --install into a temporary prefix holds every file a desktop
# expects, the desktop entry validates, both programs answer --version from the prefix
# without a display; cpack -G DEB builds the package and dpkg-deb -c lists the same files.
set -euo pipefail
cd "$(dirname "$0")/.."
folder="${1:-build/test}"

fail() {
  echo "check-install: $*" >&2
  exit 1
}

files=(bin/quorvane bin/quorvane-batch share/applications/quorvane.desktop
  share/man/man1/quorvane.1.gz share/man/man1/quorvane-batch.1.gz)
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
depends=$(dpkg-deb -f "${packages[0]}" Depends)
[[ "$depends" == *libqt6widgets6* ]] || fail "the package's dependencies miss Qt: $depends"
echo "check-install: ${#files[@]} files installed and packaged in ${packages[0]}"
