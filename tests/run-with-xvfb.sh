#!/usr/bin/env bash
# Runs a command against a private Xvfb server on a free display number, with a
# window manager when asked, so that no test depends on the caller's DISPLAY.
#   run-with-xvfb.sh [--wm] [--compositor] [--depth N] [--size WxH] [--second-screen] -- command [args...]
# A compositing manager makes translucent windows translucent, as on a desktop.
# With --second-screen the server has two screens, and everything runs on the
# second (DISPLAY=:N.1) while the pointer starts on the first.
set -euo pipefail
wm=0 compositor=0 depth=24 size=1280x1024 second=0
while [ $# -gt 0 ]; do
  case "$1" in
    --wm) wm=1; shift ;;
    --compositor) compositor=1; shift ;;
    --depth) depth=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    --second-screen) second=1; shift ;;
    --) shift; break ;;
    *) break ;;
  esac
done

fifo=$(mktemp -u)
mkfifo "$fifo"
screens=(-screen 0 "${size}x${depth}")
[ "$second" = 1 ] && screens+=(-screen 1 "${size}x${depth}")
Xvfb -displayfd 3 "${screens[@]}" -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
xvfb_pid=$!
read -r -t 20 number <"$fifo" || { echo "run-with-xvfb: Xvfb did not start" >&2; kill $xvfb_pid 2>/dev/null; exit 1; }
rm -f "$fifo"
export DISPLAY=":$number"
[ "$second" = 1 ] && DISPLAY=":$number.1"
wm_pid= compositor_pid=
cleanup() {
  [ -n "$compositor_pid" ] && kill "$compositor_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null || true
}
trap cleanup EXIT

if [ "$wm" = 1 ]; then
  openbox --sm-disable >/dev/null 2>&1 &
  wm_pid=$!
  # The window manager is ready once it has announced itself on the root window.
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
fi
if [ "$compositor" = 1 ]; then
  xcompmgr >/dev/null 2>&1 &
  compositor_pid=$!
fi
set +e
"$@"
status=$?
exit $status
