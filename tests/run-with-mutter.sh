#!/usr/bin/env bash
# Runs a command against a private headless GNOME compositor (mutter), so that
# no test depends on the caller's session.
#   run-with-mutter.sh [--size WxH[@HZ]] [--without pipewire|mutter] -- command [args...]
# One virtual monitor of WxH (default 1280x800) at (0, 0), refreshing HZ
# times a second where given, else at mutter's own rate. A session bus of its
# own carries mutter's screen cast and remote desktop interfaces, and PipeWire
# with WirePlumber carries the frames. The command gets that bus
# (DBUS_SESSION_BUS_ADDRESS), mutter's WAYLAND_DISPLAY and XDG_RUNTIME_DIR, and
# no DISPLAY; and for tests that end a piece mid-play, the pieces' pids in
# TILEPLAYER_DBUS_PID, TILEPLAYER_PIPEWIRE_PID, TILEPLAYER_WIREPLUMBER_PID and
# TILEPLAYER_MUTTER_PID (each unset where left out). --without leaves a piece
# out, for the tests of its absence: pipewire (and WirePlumber with it), or
# mutter (the bus alone then).
# As root, everything runs as the unprivileged user nobody in a private 0700
# runtime directory, as a desktop session would; the logs are shown only when
# the command fails or a piece dies.
set -euo pipefail
size=1280x800 without=
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size=$2; shift 2 ;;
    --without) without=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "run-with-mutter: no command given" >&2; exit 2; }
for program in mutter pipewire wireplumber dbus-daemon dbus-send; do
  command -v "$program" >/dev/null || { echo "run-with-mutter: $program is not installed" >&2; exit 1; }
done

runtime=$(mktemp -d /tmp/tileplayer-mutter.XXXXXX)
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown 65534:65534 "$runtime"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
chmod 0700 "$runtime"
bus="unix:path=$runtime/bus"
display=tileplayer-mutter

pids=()
piece_pids=()
# Whether `pid` runs, not counting a piece that has ended and awaits its wait.
running() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) && [ "${state:0:1}" != Z ]
}
cleanup() {
  # The last started goes first, so that none of them sees its peers vanish.
  # mutter 43 told to end while a client still holds a screen cast spins
  # instead of ending: what does not end within 5 s is killed.
  local i pid
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[$i]}
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 100); do running "$pid" || break; sleep 0.05; done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$runtime"
}
trap cleanup EXIT
show_logs() {
  echo "run-with-mutter: $1" >&2
  local log
  for log in "$runtime"/*.log; do
    [ -s "$log" ] || continue
    echo "--- $(basename "$log"):" >&2
    tail -n 20 "$log" >&2 || true
  done
}
# Starts a piece of the session as the session's user, with the session's
# environment only, and keeps its pid.
start() {
  local name=$1
  shift
  env -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime" DBUS_SESSION_BUS_ADDRESS="$bus" \
    "${as_user[@]}" "$@" >"$runtime/$name.log" 2>&1 &
  pids+=($!)
  piece_pids+=("TILEPLAYER_${name^^}_PID=$!")
}
as_session() {
  env -i PATH="$PATH" XDG_RUNTIME_DIR="$runtime" DBUS_SESSION_BUS_ADDRESS="$bus" "${as_user[@]}" "$@"
}
has_owner() {
  as_session dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}
wait_for() {
  local what=$1
  shift
  for _ in $(seq 200); do
    "$@" && return 0
    for pid in "${pids[@]}"; do
      kill -0 "$pid" 2>/dev/null || { show_logs "a piece ended while waiting for $what"; exit 1; }
    done
    sleep 0.05
  done
  show_logs "$what did not come up"
  exit 1
}

start dbus dbus-daemon --session --address="$bus" --nofork --nopidfile
wait_for "the session bus" test -S "$runtime/bus"
if [ "$without" != pipewire ]; then
  start pipewire pipewire
  wait_for "PipeWire" test -S "$runtime/pipewire-0"
  # WirePlumber links a screen cast's stream to its reader whenever both are
  # there, even when it comes up after them: nothing waits for it.
  start wireplumber wireplumber
fi
if [ "$without" != mutter ]; then
  # Windows then appear and vanish in one frame, not in a scaled fade, so that
  # tests find them where and as they are at once.
  as_session env HOME="$runtime" gsettings set org.gnome.desktop.interface enable-animations false \
    >>"$runtime/gsettings.log" 2>&1 || true
  start mutter mutter --headless --virtual-monitor "$size" --wayland --no-x11 \
    --wayland-display "$display"
  # mutter owns its screen cast name once its monitor and interfaces are up.
  wait_for "mutter" has_owner org.gnome.Mutter.ScreenCast
  wait_for "mutter's Wayland socket" test -S "$runtime/$display"
fi

# The command runs as the session's user where that user can reach it; a
# checkout in a directory closed to others runs it as the caller instead.
run_as=("${as_user[@]}")
if [ ${#as_user[@]} -gt 0 ]; then
  program=$(command -v "$1" || true)
  if [ -z "$program" ] || ! "${as_user[@]}" test -x "$program" 2>/dev/null; then
    echo "run-with-mutter: $1 is out of reach of uid 65534; running it as $(id -un)" >&2
    run_as=()
  fi
fi

set +e
env -u DISPLAY XDG_RUNTIME_DIR="$runtime" HOME="$runtime" DBUS_SESSION_BUS_ADDRESS="$bus" \
  WAYLAND_DISPLAY="$display" XDG_SESSION_TYPE=wayland "${piece_pids[@]}" "${run_as[@]}" "$@"
status=$?
set -e
for pid in "${pids[@]}"; do
  kill -0 "$pid" 2>/dev/null || { show_logs "a piece of the session ended during the command"; break; }
done
[ "$status" -eq 0 ] || show_logs "the command failed with status $status"
exit "$status"
