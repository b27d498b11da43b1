#!/usr/bin/env bash
# Runs a command against a private Xvfb server on a free display number, with a
# window manager when asked, so that no test depends on the caller's DISPLAY.
#   run-with-xvfb.sh [--wm[=NAME]] [--compositor] [--depth N] [--size WxH] [--second-screen] [--xft-dpi N] -- command [args...]
# --wm starts openbox; --wm=NAME starts fluxbox, icewm, mutter (GNOME's, as an
# X11 window manager), kwin (KDE's kwin_x11) or xfwm4 (Xfce's, with its
# compositor) instead. Every window manager but openbox gets a private home and
# 0700 runtime folder, so that it writes nothing of the caller's and nothing it
# writes outlives the run; mutter, kwin and xfwm4 a session bus of their own.
# --xft-dpi N sets the X resource Xft.dpi, as a desktop scaled to N/96 does.
# A compositing manager makes translucent windows translucent, as on a desktop.
# With --second-screen the server has two screens, and everything runs on the
# second (DISPLAY=:N.1) while the pointer starts on the first.
set -euo pipefail
wm= compositor=0 depth=24 size=1280x1024 second=0 dpi=
while [ $# -gt 0 ]; do
  case "$1" in
    --wm) wm=openbox; shift ;;
    --wm=openbox|--wm=fluxbox|--wm=icewm|--wm=mutter|--wm=kwin|--wm=xfwm4) wm=${1#--wm=}; shift ;;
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
wm_pid= compositor_pid= wm_home= bus_pid=
cleanup() {
  [ -n "$compositor_pid" ] && kill "$compositor_pid" 2>/dev/null
  # fluxbox can deadlock in its handler of SIGTERM, and the server goes next
  # anyway: the window manager has nothing to save.
  [ -n "$wm_pid" ] && kill -KILL "$wm_pid" 2>/dev/null
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null || true
  [ -n "$wm_home" ] && rm -rf "$wm_home"
}
trap cleanup EXIT
[ -n "$dpi" ] && echo "Xft.dpi: $dpi" | xrdb -merge

if [ -n "$wm" ]; then
  case "$wm" in
    openbox) command=(openbox --sm-disable) ;;
    fluxbox | icewm) command=("$wm") ;;
    mutter) command=(mutter --x11 --replace --sm-disable) ;;
    kwin) command=(kwin_x11 --replace) ;;
    xfwm4) command=(xfwm4 --compositor=on --replace) ;;
  esac
  command -v "${command[0]}" >/dev/null || { echo "run-with-xvfb: ${command[0]} is not installed" >&2; exit 1; }
  variables=()
  if [ "$wm" != openbox ]; then
    wm_home=$(mktemp -d)
    chmod 700 "$wm_home"
    mkdir -m 700 "$wm_home/runtime"
    variables=(HOME="$wm_home" XDG_RUNTIME_DIR="$wm_home/runtime"
               XDG_CONFIG_HOME="$wm_home/.config" XDG_CACHE_HOME="$wm_home/.cache")
    # fluxbox's style would set a wallpaper, and say in a window over the
    # desktop that it could not.
    mkdir "$wm_home/.fluxbox" && echo "background: none" >"$wm_home/.fluxbox/overlay"
  fi
  case "$wm" in
    mutter | kwin | xfwm4)
      exec 4< <(dbus-daemon --session --nofork --nopidfile --print-address=1 --print-pid=1 \
                --address="unix:path=$wm_home/runtime/bus" 2>/dev/null)
      read -r -t 20 address <&4 || { echo "run-with-xvfb: no session bus" >&2; exit 1; }
      read -r -t 20 bus_pid <&4
      variables+=(DBUS_SESSION_BUS_ADDRESS="$address")
      ;;
  esac
  env "${variables[@]}" "${command[@]}" >/dev/null 2>&1 &
  wm_pid=$!
  # Tests that starve the window manager, as a busy machine does, stop it by this.
  export TILEPLAYER_TEST_WM_PID=$wm_pid
  # The window manager is ready once it has announced itself on the root
  # window; mutter and kwin take a while to start.
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$wm_pid" 2>/dev/null || { echo "run-with-xvfb: $wm ended at its start" >&2; exit 1; }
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
