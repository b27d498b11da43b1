#!/usr/bin/env bash
# Runs a command against a private headless sway, so that no test depends on
# the caller's session.
#   run-with-sway.sh [--outputs N] [--size WxH] [--refresh HZ] [--xwayland] -- command [args...]
# N outputs of WxH at HZ (default 1, 1280x720, 60) stand side by side from
# (0, 0), named HEADLESS-1, HEADLESS-2 and so on. The command gets the sway's
# WAYLAND_DISPLAY, SWAYSOCK and XDG_RUNTIME_DIR, and no DISPLAY unless
# --xwayland is given (then sway starts Xwayland on demand).
# sway refuses to run as root: as root, sway and the command both run as the
# unprivileged user nobody in a private 0700 runtime directory, so everything
# the command needs must be readable by that user. sway's own log is shown only
# when the command fails or sway dies.
set -euo pipefail
outputs=1 size=1280x720 refresh=60 xwayland=0
while [ $# -gt 0 ]; do
  case "$1" in
    --outputs) outputs=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    --refresh) refresh=$2; shift 2 ;;
    --xwayland) xwayland=1; shift ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "run-with-sway: no command given" >&2; exit 2; }
command -v sway >/dev/null || { echo "run-with-sway: sway is not installed" >&2; exit 1; }

runtime=$(mktemp -d /tmp/tileplayer-sway.XXXXXX)
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown 65534:65534 "$runtime"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
chmod 0700 "$runtime"

config="$runtime/config"
{
  [ "$xwayland" = 1 ] && echo "xwayland enable" || echo "xwayland disable"
  # Windows fill their tiles exactly, so that tests know where they lie.
  echo "default_border none"
  echo "default_floating_border none"
  width=${size%x*}
  for i in $(seq "$outputs"); do
    echo "output HEADLESS-$i pos $(((i - 1) * width)) 0 mode ${size}@${refresh}Hz"
  done
} >"$config"
chmod 0644 "$config"

log="$runtime/sway.log"
sway_pid=
cleanup() {
  if [ -n "$sway_pid" ]; then
    kill "$sway_pid" 2>/dev/null || true
    wait "$sway_pid" 2>/dev/null || true
  fi
  rm -rf "$runtime"
}
trap cleanup EXIT
show_log() {
  echo "run-with-sway: $1; sway's log:" >&2
  tail -n 40 "$log" >&2 || true
}

env -u DISPLAY -u WAYLAND_DISPLAY -u SWAYSOCK XDG_RUNTIME_DIR="$runtime" HOME="$runtime" \
  WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
  WLR_HEADLESS_OUTPUTS="$outputs" "${as_user[@]}" sway -c "$config" >"$log" 2>&1 &
sway_pid=$!

# sway opens its sockets before its outputs exist: it is ready once its IPC
# reports every output active.
socket= ipc=
for _ in $(seq 200); do
  kill -0 "$sway_pid" 2>/dev/null || { show_log "sway did not start"; exit 1; }
  socket=$(cd "$runtime" && ls wayland-[0-9] 2>/dev/null | head -n 1 || true)
  ipc=$(ls "$runtime"/sway-ipc.*.sock 2>/dev/null | head -n 1 || true)
  if [ -n "$socket" ] && [ -n "$ipc" ]; then
    active=$(env XDG_RUNTIME_DIR="$runtime" SWAYSOCK="$ipc" "${as_user[@]}" \
               swaymsg -r -t get_outputs 2>/dev/null | grep -c '"active": true' || true)
    [ "$active" -ge "$outputs" ] && break
  fi
  sleep 0.05
done
[ -n "$socket" ] && [ "${active:-0}" -ge "$outputs" ] || { show_log "sway's outputs did not come up"; exit 1; }

# The command runs as sway's user where that user can reach it; a checkout in a
# directory closed to others (root's home, say) runs it as the caller instead,
# which a compositor accepts as readily.
run_as=("${as_user[@]}")
if [ ${#as_user[@]} -gt 0 ]; then
  program=$(command -v "$1" || true)
  if [ -z "$program" ] || ! "${as_user[@]}" test -x "$program" 2>/dev/null; then
    echo "run-with-sway: $1 is out of reach of uid 65534; running it as $(id -un)" >&2
    run_as=()
  fi
fi

set +e
if [ "$xwayland" = 1 ]; then
  env XDG_RUNTIME_DIR="$runtime" HOME="$runtime" WAYLAND_DISPLAY="$socket" SWAYSOCK="$ipc" \
    "${run_as[@]}" "$@"
else
  env -u DISPLAY XDG_RUNTIME_DIR="$runtime" HOME="$runtime" WAYLAND_DISPLAY="$socket" \
    SWAYSOCK="$ipc" "${run_as[@]}" "$@"
fi
status=$?
set -e
kill -0 "$sway_pid" 2>/dev/null || show_log "sway ended during the command"
[ "$status" -eq 0 ] || show_log "the command failed with status $status"
exit "$status"
