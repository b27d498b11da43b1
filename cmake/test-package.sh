#!/usr/bin/env bash
# Makes the Debian package from build/ and tests it as a user meets it:
#   cmake/test-package.sh          (after ./test's build in build/)
# The package must pass lintian with no error, and its desktop entry and
# AppStream metadata their validators. Then it is installed with apt-get into a
# fresh clean Debian 12 root (cmake/debian-root.sh) that nothing else was
# installed into: there /usr/bin/tileplayer --version and --analyze must work,
# the installed player must play the demo game on a private Xvfb, and removing
# the package must leave none of its files behind. The packages it depends on
# are downloaded once and kept beside the clean root's cache.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
here=$PWD
build=$here/build
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
fixture=$here/tests/board/screenshots/desktop_black_wm.png

if [ "${1:-}" = --inside ]; then
  # In the private mounts of cmake/debian-root.sh --mounted: $2 is the root.
  root=$2
  deb=$3
  status=0
  fail() { echo "FAIL: $*" >&2; status=1; }
  in_root() { chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
    PATH=/usr/sbin:/usr/bin:/sbin:/bin "$@"; }
  downloads=$(cmake/debian-root.sh --where)/downloads
  mkdir -p "$downloads/partial"
  mount --bind "$downloads" "$root/var/cache/apt/archives"

  # Without what the dependencies only recommend: the package's own
  # dependencies must be enough. The root is thrown away after the test, so
  # dpkg need not sync each file it writes. Tests of other trees share the
  # downloads, one at a time.
  start=$SECONDS
  cp "$deb" "$root/tmp/"
  {
    flock 8
    in_root apt-get install -y -q --no-install-recommends -o Dpkg::Options::=--force-unsafe-io \
      "/tmp/$(basename "$deb")"
  } 8>"$downloads/.lock" >"$build/package-test/install.log" 2>&1 || {
    tail -20 "$build/package-test/install.log" >&2
    echo "tileplayer: apt-get could not install the package into a clean root" >&2
    exit 1
  }
  echo "tileplayer: the package installed into a clean root in $((SECONDS - start)) s"

  out=$(in_root /usr/bin/tileplayer --version 2>&1) || fail "--version: exit status $?: $out"
  [ "$out" = "tileplayer $version" ] || fail "--version printed '$out'"

  cp "$fixture" "$root/tmp/screenshot.png"
  expected=$("$build/bin/tileplayer" --analyze "$fixture" 2>&1) || true
  out=$(in_root /usr/bin/tileplayer --analyze /tmp/screenshot.png 2>&1) || fail "--analyze: exit status $?"
  [ "$out" = "$expected" ] || fail "--analyze printed '$out', where the build printed '$expected'"

  # The demo driver of the build plays the installed programs: it starts the
  # programs beside itself, and here they are the ones in the root.
  start=$SECONDS
  driver=$build/package-test/driver
  mkdir -p "$driver"
  cp "$build/bin/tileplayer_demo" "$driver/"
  for program in tileplayer tilegame; do
    printf '#!/bin/sh\nexec chroot "%s" /usr/bin/%s "$@"\n' "$root" "$program" >"$driver/$program"
    chmod +x "$driver/$program"
  done
  tests/run-with-xvfb.sh --wm --compositor -- "$driver/tileplayer_demo" --seed 7 --moves 4 \
    --expect-moves 4 --timeout 120 --shots "$build/package-test/shots" ||
    fail "the installed programs did not play the demo game (exit status $?)"
  echo "tileplayer: the installed programs played the demo in $((SECONDS - start)) s"

  # Removal: none of the package's files stays, nor a folder of its own.
  mapfile -t installed < <(in_root dpkg -L tileplayer)
  in_root apt-get purge -y -q tileplayer >>"$build/package-test/install.log" 2>&1 ||
    fail "apt-get purge tileplayer failed"
  for path in "${installed[@]}"; do
    [ "$path" = /. ] && continue
    if [ -d "$root$path" ] && [ ! -L "$root$path" ]; then
      [ -n "$(ls -A "$root$path")" ] || in_root dpkg -S "$path" >/dev/null 2>&1 ||
        fail "the package's empty folder $path stayed after its removal"
    elif [ -e "$root$path" ] || [ -L "$root$path" ]; then
      fail "$path stayed after the package's removal"
    fi
  done
  exit "$status"
fi

for tool in cpack dpkg-shlibdeps file lintian desktop-file-validate appstreamcli dpkg-deb debootstrap; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "tileplayer: the package's test needs $tool; cmake/ensure-debian-packages.sh package installs it" >&2
    exit 1
  fi
done
start=$SECONDS
rm -rf "$build/package-test" "$build"/tileplayer_*.deb
mkdir -p "$build/package-test"
(cd "$build" && cpack -G DEB >"$build/package-test/cpack.log" 2>&1) || {
  cat "$build/package-test/cpack.log" >&2
  echo "tileplayer: cpack -G DEB failed" >&2
  exit 1
}
deb=$(echo "$build"/tileplayer_"$version"_*.deb)
echo "tileplayer: made $(basename "$deb") in $((SECONDS - start)) s"

status=0
# Lintian's errors fail the test; its warnings are shown.
lintian --no-tag-display-limit "$deb" 2>/dev/null | tee "$build/package-test/lintian.log"
if grep -q '^E: ' "$build/package-test/lintian.log"; then
  echo "FAIL: lintian found errors in the package" >&2
  status=1
fi
unpacked=$build/package-test/unpacked
dpkg-deb -x "$deb" "$unpacked"
desktop-file-validate "$unpacked/usr/share/applications/tileplayer.desktop" || {
  echo "FAIL: the desktop entry is not valid" >&2
  status=1
}
grep -qx 'Exec=/usr/bin/tileplayer' "$unpacked/usr/share/applications/tileplayer.desktop" || {
  echo "FAIL: the desktop entry does not start /usr/bin/tileplayer" >&2
  status=1
}
appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml >/dev/null || {
  appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml >&2
  echo "FAIL: the AppStream metadata is not valid" >&2
  status=1
}

start=$SECONDS
root=$(mktemp -d /var/tmp/tileplayer-package-root.XXXXXX)
trap 'rm -rf "$root"' EXIT
cmake/debian-root.sh "$root"
cmake/debian-root.sh --mounted "$root" --x11 "$0" --inside "$root" "$deb" || status=1
echo "tileplayer: the package's test in a clean root took $((SECONDS - start)) s"
exit "$status"
