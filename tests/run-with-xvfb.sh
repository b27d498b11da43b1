#!/usr/bin/env bash
# Runs a command against a private Xvfb server on a free display number, with a
# window manager when asked, so that no test depends on the caller's DISPLAY.
#   run-with-xvfb.sh [--wm[=NAME]] [--compositor] [--depth N] [--size WxH] [--second-screen] [--xft-dpi N] -- command [args...]
# --wm starts openbox; --wm=fluxbox or --wm=icewm starts that one instead, with
# a private home so that it writes no configuration of the caller's.
# --xft-dpi N sets the X resource Xft.dpi, as a desktop scaled to N/96 does.
# A compositing manager makes translucent windows translucent, as on a desktop.
# With --second-screen the server has two screens, and everything runs on the
# second (DISPLAY=:N.1) while the pointer starts on the first.
set -euo pipefail
wm= compositor=0 depth=24 size=1280x1024 second=0 dpi=
while [ $# -gt 0 ]; do
  case "$1" in
    --wm) wm=openbox; shift ;;
    --wm=openbox|--wm=fluxbox|--wm=icewm) wm=${1#--wm=}; shift ;;
    --wm=*) echo "run-with-xvfb: unknown window manager '${1#--wm=}'" >&2; exit 2 ;;
    --compositor) compositor=1; shift ;;
    --depth) depth=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    --second-screen) second=1; shift ;;
    --xft-dpi) dpi=$2; shift 2 ;;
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
wm_pid= compositor_pid= wm_home=
cleanup() {
  [ -n "$compositor_pid" ] && kill "$compositor_pid" 2>/dev/null
  # fluxbox can deadlock in its handler of SIGTERM, and the server goes next
  # anyway: the window manager has nothing to save.
  [ -n "$wm_pid" ] && kill -KILL "$wm_pid" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null || true
  [ -n "$wm_home" ] && rm -rf "$wm_home"
}
trap cleanup EXIT
[ -n "$dpi" ] && echo "Xft.dpi: $dpi" | xrdb -merge

if [ -n "$wm" ]; then
  case "$wm" in
    openbox) openbox --sm-disable >/dev/null 2>&1 & ;;
    fluxbox|icewm)
      wm_home=$(mktemp -d)
      # fluxbox's style would set a wallpaper, and say in a window over the
      # desktop that it could not.
      mkdir "$wm_home/.fluxbox" && echo "background: none" >"$wm_home/.fluxbox/overlay"
      HOME=$wm_home "$wm" >/dev/null 2>&1 &
      ;;
  esac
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
