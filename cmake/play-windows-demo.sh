#!/usr/bin/env bash
# Plays the demo game with the Windows builds of both programs, under Wine in
# one session, on the X display in $DISPLAY, or on a private one with a window
# manager when there is none:
#   cmake/play-windows-demo.sh [DEMO OPTIONS...]
# The Linux demo driver lays the player over the game, presses Go, takes the
# screenshots and judges the play, as on X; the player's clicks go through
# Windows' SendInput and reach the game within Wine. Both builds must exist:
# build/ (./run or ./test) and build-windows-ui/ (cmake/build-windows-programs.sh).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
if [ "${1:-}" = --inside ]; then
  shift
elif [ -z "${DISPLAY:-}" ]; then
  echo "No DISPLAY: playing on a private X server with a window manager and a compositor."
  exec tests/run-with-xvfb.sh --wm --compositor -- "$0" --inside "$@"
fi
for program in build/bin/tileplayer_demo build-windows-ui/bin/tileplayer.exe; do
  if [ ! -f "$program" ]; then
    echo "tileplayer: $program is missing; build it first (./run --demo --desktop windows does)" >&2
    exit 1
  fi
done
# shellcheck source=cmake/wine-session.sh
. cmake/wine-session.sh
trap wine_session_end EXIT
wine_session_start "$PWD/build-windows-ui/wine-prefix" "$PWD/build-windows-ui/wine.log"
status=0
build/bin/tileplayer_demo --windows-programs build-windows-ui/bin "$@" || status=$?
exit "$status"
