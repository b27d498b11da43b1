#!/usr/bin/env bash
# Runs a command against a private headless KWin (KDE Plasma's compositor), so
# that no test depends on the caller's session.
#   run-with-kwin.sh [--size WxH] [--scale S] [--outputs N] [--xwayland]
#                    [--authorize PROGRAM]... -- command [args...]
# N outputs of WxH logical pixels (default 1, 1280x800) at scale S (default 1)
# stand side by side from (0, 0), named Virtual-0, Virtual-1 and so on. A
# session bus of its own carries KWin's D-Bus interfaces. The command gets that
# bus (DBUS_SESSION_BUS_ADDRESS), KWin's WAYLAND_DISPLAY, XDG_RUNTIME_DIR and
# XDG_DATA_DIRS, and DISPLAY only with --xwayland, which starts KWin's Xwayland.
# KWin lets a program take screenshots and fake input only where a desktop
# entry names its executable: --authorize writes one for PROGRAM into a folder
# on KWin's XDG_DATA_DIRS, as a package installs one. Nothing turns KWin's
# check off: the script refuses to run where a variable would.
# /usr/bin/kwin_wayland carries a file capability that fails in containers; a
# copy of it runs. As root, KWin and the command run as the unprivileged user
# nobody in a private 0700 runtime directory, as a desktop session would; KWin
# reads its clients' executables, so both always run as one user. The logs are
# shown only when the command fails or KWin dies.
set -euo pipefail
if env | grep -q '^[A-Z_]*_NO_PERMISSION_CHECKS='; then
  echo "run-with-kwin: $(env | grep -o '^[A-Z_]*_NO_PERMISSION_CHECKS' | head -n 1) is set;" \
       "the tests must meet KWin's authorisation as users do: unset it" >&2
  exit 1
fi
size=1280x800 scale=1 outputs=1 xwayland=0 authorize=()
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size=$2; shift 2 ;;
    --scale) scale=$2; shift 2 ;;
    --outputs) outputs=$2; shift 2 ;;
    --xwayland) xwayland=1; shift ;;
    --authorize) authorize+=("$2"); shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "run-with-kwin: no command given" >&2; exit 2; }
for program in kwin_wayland dbus-daemon dbus-send; do
  command -v "$program" >/dev/null || { echo "run-with-kwin: $program is not installed" >&2; exit 1; }
done

runtime=$(mktemp -d /tmp/tileplayer-kwin.XXXXXX)
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  # KWin reads the executable of each client it authorises: the command must
  # be reachable by KWin's user, or both run as the caller.
  program=$(command -v "$1" || true)
  if [ -z "$program" ] || ! "${as_user[@]}" test -x "$program" 2>/dev/null; then
    echo "run-with-kwin: $1 is out of reach of uid 65534; running KWin and it as $(id -un)" >&2
    as_user=()
  fi
  [ ${#as_user[@]} -eq 0 ] || chown 65534:65534 "$runtime"
fi
chmod 0700 "$runtime"
bus="unix:path=$runtime/bus"
display=tileplayer-kwin
data="$runtime/share"
mkdir -p "$data/applications"
i=0
for program in ${authorize[@]+"${authorize[@]}"}; do
  i=$((i + 1))
  # The entry's Exec must name the very file the process runs.
  path=$(readlink -f "$program")
  cat >"$data/applications/tileplayer-test-$i.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=tileplayer test $i
Exec=$path
NoDisplay=true
X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2
X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input
ENTRY
done
data_dirs="$data:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
cp "$(command -v kwin_wayland)" "$runtime/kwin_wayland"
[ ${#as_user[@]} -eq 0 ] || chown -R 65534:65534 "$runtime"
# Xwayland puts its socket there, and makes the folder only as root.
[ "$xwayland" = 0 ] || [ -d /tmp/.X11-unix ] || mkdir -m 1777 /tmp/.X11-unix

pids=()
cleanup() {
  # The last started goes first, so that none of them sees its peers vanish.
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[$i]}" 2>/dev/null || true
    wait "${pids[$i]}" 2>/dev/null || true
  done
  rm -rf "$runtime"
}
trap cleanup EXIT
show_logs() {
  echo "run-with-kwin: $1" >&2
  local log
  for log in "$runtime"/*.log; do
    [ -s "$log" ] || continue
    echo "--- $(basename "$log"):" >&2
    tail -n 20 "$log" >&2 || true
  done
}
session_env=(env -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime"
             DBUS_SESSION_BUS_ADDRESS="$bus" XDG_DATA_DIRS="$data_dirs")
start() {
  local name=$1
  shift
  "${session_env[@]}" "${as_user[@]}" "$@" >"$runtime/$name.log" 2>&1 &
  pids+=($!)
}
has_owner() {
  "${session_env[@]}" "${as_user[@]}" dbus-send --session --print-reply --dest=org.freedesktop.DBus \
    /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null |
    grep -q 'boolean true'
}
wait_for() {
  local what=$1
  shift
  for _ in $(seq 400); do
    "$@" && return 0
    for pid in "${pids[@]}"; do
      kill -0 "$pid" 2>/dev/null || { show_logs "a piece ended while waiting for $what"; exit 1; }
    done
    sleep 0.05
  done
  show_logs "$what did not come up"
  exit 1
}
xwayland_display() {
  local child
  for child in $(ps -o pid= --ppid "${pids[1]}" 2>/dev/null); do
    tr '\0' '\n' <"/proc/$child/cmdline" 2>/dev/null | grep -m 1 '^:[0-9]*$' && return 0
  done
  return 1
}

start dbus dbus-daemon --session --address="$bus" --nofork --nopidfile
wait_for "the session bus" test -S "$runtime/bus"
width=${size%x*} height=${size#*x}
kwin_options=(--virtual --width "$width" --height "$height" --scale "$scale"
              --output-count "$outputs" --socket "$display" --no-lockscreen
              --no-global-shortcuts --no-kactivities)
[ "$xwayland" = 0 ] || kwin_options+=(--xwayland)
start kwin "$runtime/kwin_wayland" "${kwin_options[@]}"
# KWin takes its screenshot name once its outputs and effects are up.
wait_for "KWin" has_owner org.kde.KWin.ScreenShot2
wait_for "KWin's Wayland socket" test -S "$runtime/$display"
session=(XDG_RUNTIME_DIR="$runtime" HOME="$runtime" DBUS_SESSION_BUS_ADDRESS="$bus"
         WAYLAND_DISPLAY="$display" XDG_SESSION_TYPE=wayland XDG_DATA_DIRS="$data_dirs")
if [ "$xwayland" = 1 ]; then
  wait_for "KWin's Xwayland" eval "xwayland_display >/dev/null"
  session+=(DISPLAY="$(xwayland_display)")
  set +e
  env "${session[@]}" "${as_user[@]}" "$@"
else
  set +e
  env -u DISPLAY "${session[@]}" "${as_user[@]}" "$@"
fi
status=$?
set -e
for pid in "${pids[@]}"; do
  kill -0 "$pid" 2>/dev/null || { show_logs "a piece of the session ended during the command"; break; }
done
[ "$status" -eq 0 ] || show_logs "the command failed with status $status"
exit "$status"
