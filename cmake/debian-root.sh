#!/usr/bin/env bash
# A clean Debian 12 root, as a new machine has it before anything is installed:
# debootstrap's minbase, with apt's lists of the archive, its security updates
# and its point-release updates. It is made once and kept as a tarball in a
# cache folder outside the tree; each use unpacks a fresh copy, so nothing one
# use installs is seen by the next.
#   cmake/debian-root.sh --where    prints the cache folder
#   cmake/debian-root.sh DIR        unpacks a fresh copy into DIR (empty or new)
#   cmake/debian-root.sh --mounted DIR [--x11] COMMAND...
#                                   runs COMMAND (on this machine's side) where
#                                   DIR has /proc and /dev mounted, and with
#                                   --x11 this machine's X sockets, so that
#                                   `chroot DIR ...` runs programs there; the
#                                   mounts are private to COMMAND and gone when
#                                   it ends
# The folder is $TILEPLAYER_DEBIAN_ROOT_CACHE, else ~/.cache/tileplayer/debian-root.
# Making it takes a few minutes and needs root, debootstrap and Debian's mirror;
# a copy older than a week is made anew, so that its lists stay current.
set -euo pipefail
cache=${TILEPLAYER_DEBIAN_ROOT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tileplayer/debian-root}
tarball=$cache/bookworm-minbase.tar
mirror=http://deb.debian.org/debian

if [ "${1:-}" = --where ]; then
  echo "$cache"
  exit 0
fi
if [ "$(id -u)" -ne 0 ] || ! command -v debootstrap >/dev/null 2>&1; then
  echo "tileplayer: a clean Debian root needs root and debootstrap" >&2
  exit 1
fi
if [ "${1:-}" = --mounted ] && [ $# -ge 3 ]; then
  root=$(cd "$2" && pwd)
  shift 2
  x11=0
  if [ "$1" = --x11 ]; then
    x11=1
    shift
    # The programs in the root reach the X servers of this machine; a server
    # started in the root would see no other's lock files, so none must be.
    mkdir -p "$root/tmp/.X11-unix"
  fi
  # shellcheck disable=SC2016
  exec unshare --mount --propagation private -- bash -c '
    set -e
    root=$1 x11=$2
    shift 2
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    [ "$x11" = 0 ] || mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
    exec "$@"' bash "$root" "$x11" "$@"
fi
if [ $# -ne 1 ] || [ "${1#-}" != "$1" ]; then
  echo "usage: cmake/debian-root.sh --where | DIR | --mounted DIR COMMAND..." >&2
  exit 2
fi
target=$1

mkdir -p "$cache"
# One maker at a time; the others wait for its tarball.
exec 9>"$cache/.lock"
flock 9
if [ -z "$(find "$tarball" -mtime -7 2>/dev/null)" ]; then
  start=$SECONDS
  echo "tileplayer: making a clean Debian 12 root in $cache (a few minutes, once a week)"
  fresh=$cache/making
  rm -rf "$fresh"
  debootstrap --variant=minbase bookworm "$fresh" "$mirror" >"$cache/debootstrap.log" 2>&1 || {
    tail -20 "$cache/debootstrap.log" >&2
    echo "tileplayer: debootstrap failed; the whole log is $cache/debootstrap.log" >&2
    exit 1
  }
  {
    echo "Types: deb"
    echo "URIs: $mirror"
    echo "Suites: bookworm bookworm-updates"
    echo "Components: main"
    echo "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
    echo
    echo "Types: deb"
    echo "URIs: http://deb.debian.org/debian-security"
    echo "Suites: bookworm-security"
    echo "Components: main"
    echo "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
  } >"$fresh/etc/apt/sources.list.d/debian.sources"
  rm -f "$fresh/etc/apt/sources.list"
  cp /etc/resolv.conf "$fresh/etc/resolv.conf"
  # As on an installed system, the lists are there; the downloads are not.
  chroot "$fresh" apt-get -qq update >>"$cache/debootstrap.log" 2>&1
  chroot "$fresh" apt-get -qq clean
  tar -C "$fresh" -cf "$tarball.part" .
  mv "$tarball.part" "$tarball"
  rm -rf "$fresh"
  echo "tileplayer: the clean root was made in $((SECONDS - start)) s"
fi
mkdir -p "$target"
tar -C "$target" -xf "$tarball"
