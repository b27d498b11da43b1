#!/usr/bin/env bash
# Starts a private headless desktop session, so that neither a test nor the demo
# touches the caller's own, and ends every process it started by its pid.
#   headless-session.sh KIND [OPTIONS] [--] COMMAND [ARGS...]
#       runs COMMAND as a client of a new session, ends the session after it,
#       and exits with COMMAND's status
#   headless-session.sh KIND [OPTIONS] --hold
#       writes "ready FOLDER" on standard output once the session is up, and
#       holds it until standard input closes; exits 1, with the logs on
#       standard error, when a piece of the session ends before that
#   headless-session.sh --join FOLDER [--x11] [--] COMMAND [ARGS...]
#       becomes COMMAND, a client of the session held in FOLDER (so COMMAND
#       keeps this process's id); with --x11, an X client of its XWayland
# KIND and its OPTIONS:
#   sway  [--outputs N] [--size WxH] [--refresh HZ] [--xwayland]
#         N outputs of WxH at HZ (default 1, 1280x720, 60) side by side from
#         (0, 0), named HEADLESS-1, HEADLESS-2 and so on; with --xwayland an
#         XWayland too, whose DISPLAY the clients get
#   gnome [--size WxH[@HZ]] [--without pipewire|mutter]
#         a session bus, PipeWire with WirePlumber and mutter with one virtual
#         monitor of WxH (default 1280x800) at (0, 0), refreshing HZ times a
#         second where given, else at mutter's own rate; --without leaves a piece
#         out, for the tests of its absence (pipewire takes WirePlumber along;
#         without mutter the bus alone runs)
#   kwin  [--outputs N] [--size WxH] [--scale S] [--xwayland] [--authorize PROGRAM]...
#         a session bus and KWin (KDE Plasma's compositor) with N virtual
#         outputs of WxH logical pixels at scale S (default 1, 1280x800, 1) side
#         by side from (0, 0), named Virtual-0, Virtual-1 and so on; with
#         --xwayland an XWayland too. KWin lets a program take screenshots and
#         fake input only where a desktop entry names its executable:
#         --authorize writes one for PROGRAM into a folder on the session's
#         XDG_DATA_DIRS, as a package installs one
# A client gets the session's variables (XDG_RUNTIME_DIR, HOME, WAYLAND_DISPLAY
# and the kind's own, such as SWAYSOCK or DBUS_SESSION_BUS_ADDRESS) in place of
# the caller's desktop's, and keeps the rest of the caller's environment. For
# tests that end a piece under a client, it also gets each piece's pid as
# TILEPLAYER_NAME_PID (TILEPLAYER_MUTTER_PID, TILEPLAYER_WIREPLUMBER_PID, ...).
# Every piece runs in a private 0700 runtime folder. Compositors refuse to run
# as root, so as root every piece runs as the unprivileged user nobody (the
# owner of the folder), and so does a client that user can reach; a client in
# a folder closed to others (root's home, say) runs as the caller instead,
# which the compositors and the bus accept as readily. KWin is the exception:
# it authorises a client by reading its executable in /proc, which a process
# of another user may not read, so a kwin session runs as the caller, root
# included, as KWin allows. The logs are shown only when something fails.
# Nothing turns KWin's authorisation off: the launcher refuses to run where a
# *_NO_PERMISSION_CHECKS variable is set.
# A new kind is a function start_KIND that reads its options, starts its pieces
# with start_piece, waits for them with wait_for and names the clients'
# variables with client_variable, and a line in the case at the end.
set -euo pipefail
me=headless-session
launcher=$(readlink -f "${BASH_SOURCE[0]}")
unprivileged=65534
patience_seconds=20

die() {
  echo "$me: $*" >&2
  exit 1
}

# Runs COMMAND as the session's user, in the session's folder, if the caller
# is root and that user can reach COMMAND; else as the caller.
#   join FOLDER X11(0|1) QUIET(0|1) COMMAND [ARGS...]
join() {
  local folder=$1 x11=$2 quiet=$3
  shift 3
  [ -f "$folder/session.env" ] || die "$folder holds no session"
  local variables=() line
  while IFS= read -r line; do variables+=("$line"); done <"$folder/session.env"
  if [ "$x11" = 1 ]; then
    [ -s "$folder/xwayland-display" ] || die "the session in $folder has no XWayland"
    variables+=("DISPLAY=$(cat "$folder/xwayland-display")")
  fi
  local owner as_user=()
  owner=$(stat -c %u "$folder")
  if [ "$(id -u)" -eq 0 ] && [ "$owner" -ne 0 ]; then
    local program
    program=$(command -v "$1" || true)
    if [ -n "$program" ] &&
      setpriv --reuid="$owner" --regid="$owner" --clear-groups test -x "$program" 2>/dev/null; then
      as_user=(setpriv --reuid="$owner" --regid="$owner" --clear-groups)
    elif [ "$quiet" = 0 ]; then
      echo "$me: $1 is out of reach of uid $owner; running it as $(id -un)" >&2
    fi
  fi
  exec env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u SWAYSOCK -u XAUTHORITY \
    -u DBUS_SESSION_BUS_ADDRESS "${variables[@]}" "${as_user[@]}" "$@"
}

if [ "${1:-}" = --join ]; then
  [ $# -ge 2 ] || die "--join needs a folder"
  folder=$2 x11=0
  shift 2
  [ "${1:-}" = --x11 ] && { x11=1; shift; }
  [ "${1:-}" = -- ] && shift
  [ $# -gt 0 ] || die "no command given"
  join "$folder" "$x11" 1 "$@"
fi

[ $# -gt 0 ] || die "no session kind given"
kind=$1
shift
if permission_check=$(env | grep -o '^[A-Za-z_]*_NO_PERMISSION_CHECKS=' | head -n 1 | grep .); then
  die "${permission_check%=} is set; sessions meet KWin's authorisation as users do: unset it"
fi

runtime=$(mktemp -d /tmp/tileplayer-$kind.XXXXXX)
chmod 0700 "$runtime"
as_user=()
if [ "$(id -u)" -eq 0 ] && [ "$kind" != kwin ]; then
  chown "$unprivileged:$unprivileged" "$runtime"
  as_user=(setpriv --reuid="$unprivileged" --regid="$unprivileged" --clear-groups)
fi
printf 'XDG_RUNTIME_DIR=%s\nHOME=%s\n' "$runtime" "$runtime" >"$runtime/session.env"
piece_names=() piece_pids=() bus_address=

# Ends the pieces by their pids, the last started first, so that none of them
# sees its peers vanish; one that ignores SIGTERM for 3 s is killed.
stop_pieces() {
  local i pid
  for ((i = ${#piece_pids[@]} - 1; i >= 0; i--)); do
    pid=${piece_pids[$i]}
    kill "$pid" 2>/dev/null || continue
    for _ in $(seq 60); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$runtime"
}
trap stop_pieces EXIT

show_logs() {
  echo "$me: $1" >&2
  local log
  for log in "$runtime"/*.log; do
    [ -s "$log" ] || continue
    echo "--- $(basename "$log" .log):" >&2
    tail -n 20 "$log" >&2 || true
  done
}

# Names a variable the session's clients get: client_variable NAME VALUE.
client_variable() {
  echo "$1=$2" >>"$runtime/session.env"
}

# Fills session_command with COMMAND run as the session's user with the
# session's own variables alone, and any NAME=VALUE given before COMMAND.
#   session_command [NAME=VALUE...] COMMAND [ARGS...]
session_command() {
  session_command=(env -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime")
  [ -n "$bus_address" ] && session_command+=(DBUS_SESSION_BUS_ADDRESS="$bus_address")
  while [ $# -gt 0 ] && [[ $1 == *=* ]]; do
    session_command+=("$1")
    shift
  done
  session_command+=("${as_user[@]}" "$@")
}

as_session() {
  session_command "$@"
  "${session_command[@]}"
}

# Starts a piece of the session, its output in NAME.log, and keeps its pid: the
# pid of the piece itself, since env and setpriv each become what they run.
#   start_piece NAME [NAME=VALUE...] COMMAND [ARGS...]
start_piece() {
  local name=$1
  shift
  session_command "$@"
  "${session_command[@]}" </dev/null >"$runtime/$name.log" 2>&1 &
  piece_names+=("$name")
  piece_pids+=($!)
  client_variable "TILEPLAYER_${name^^}_PID" "$!"
}

# Returns the name of the first piece that has ended, or fails when all run.
ended_piece() {
  local i
  for i in "${!piece_pids[@]}"; do
    if ! kill -0 "${piece_pids[$i]}" 2>/dev/null; then
      echo "${piece_names[$i]}"
      return 0
    fi
  done
  return 1
}

# Waits until COMMAND succeeds: wait_for WHAT COMMAND [ARGS...]
wait_for() {
  local what=$1 ended
  shift
  local deadline=$((SECONDS + patience_seconds))
  while [ "$SECONDS" -lt "$deadline" ]; do
    "$@" && return 0
    if ended=$(ended_piece); then
      show_logs "$ended ended while waiting for $what"
      exit 1
    fi
    sleep 0.05
  done
  show_logs "$what did not come up within $patience_seconds s"
  exit 1
}

# A session bus at $runtime/bus. One started for root's sake lets root in too,
# as the owner alone may use a session bus: the demo talks to it as root.
start_bus() {
  local settings=--session
  if [ ${#as_user[@]} -gt 0 ]; then
    cat >"$runtime/bus.conf" <<'EOF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <include>/usr/share/dbus-1/session.conf</include>
  <policy context="default"><allow user="root"/></policy>
</busconfig>
EOF
    chmod 0644 "$runtime/bus.conf"
    settings=--config-file="$runtime/bus.conf"
  fi
  bus_address="unix:path=$runtime/bus"
  client_variable DBUS_SESSION_BUS_ADDRESS "$bus_address"
  start_piece dbus dbus-daemon "$settings" --address="$bus_address" --nofork --nopidfile
  wait_for "the session bus" test -S "$runtime/bus"
}

bus_name_owned() {
  as_session dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

need() {
  local program
  for program in "$@"; do
    command -v "$program" >/dev/null || die "$program is not installed"
  done
}

start_sway() {
  local outputs=1 size=1280x720 refresh=60 xwayland=0
  while [ $# -gt 0 ]; do
    case "$1" in
      --outputs) outputs=$2; shift 2 ;;
      --size) size=$2; shift 2 ;;
      --refresh) refresh=$2; shift 2 ;;
      --xwayland) xwayland=1; shift ;;
      *) die "a $kind session has no option $1" ;;
    esac
  done
  need sway swaymsg
  local config="$runtime/config" width=${size%x*} i
  {
    [ "$xwayland" = 1 ] && echo "xwayland enable" || echo "xwayland disable"
    # Windows without borders lie exactly where sway reports their contents,
    # and no focus follows a pointer that tests and the demo move about.
    echo "default_border none"
    echo "default_floating_border none"
    echo "focus_follows_mouse no"
    for i in $(seq "$outputs"); do
      echo "output HEADLESS-$i pos $(((i - 1) * width)) 0 mode ${size}@${refresh}Hz"
    done
  } >"$config"
  chmod 0644 "$config"
  start_piece sway WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_HEADLESS_OUTPUTS="$outputs" sway -c "$config"
  # sway opens its sockets before its outputs exist: it is ready once its IPC
  # reports every output active.
  sway_ready() {
    local socket ipc
    socket=$(cd "$runtime" && ls wayland-[0-9] 2>/dev/null | head -n 1) || return 1
    ipc=$(ls "$runtime"/sway-ipc.*.sock 2>/dev/null | head -n 1) || return 1
    [ -n "$socket" ] && [ -n "$ipc" ] || return 1
    [ "$(as_session SWAYSOCK="$ipc" swaymsg -r -t get_outputs 2>/dev/null |
      grep -c '"active": true')" -ge "$outputs" ] || return 1
    client_variable WAYLAND_DISPLAY "$socket"
    client_variable SWAYSOCK "$ipc"
    sway_ipc=$ipc
  }
  wait_for "sway's outputs" sway_ready
  if [ "$xwayland" = 1 ]; then
    # Only sway knows which display its XWayland took; its own commands see it.
    as_session SWAYSOCK="$sway_ipc" swaymsg -q exec \
      "printf %s \"\$DISPLAY\" > $runtime/xwayland-display"
    wait_for "XWayland's display" test -s "$runtime/xwayland-display"
  fi
}

start_gnome() {
  local size=1280x800 without=
  while [ $# -gt 0 ]; do
    case "$1" in
      --size) size=$2; shift 2 ;;
      --without) without=$2; shift 2 ;;
      *) die "a $kind session has no option $1" ;;
    esac
  done
  need mutter pipewire wireplumber dbus-daemon dbus-send gsettings
  local display=tileplayer-mutter
  client_variable WAYLAND_DISPLAY "$display"
  client_variable XDG_SESSION_TYPE wayland
  start_bus
  if [ "$without" != pipewire ]; then
    start_piece pipewire pipewire
    wait_for "PipeWire" test -S "$runtime/pipewire-0"
    # WirePlumber links a screen cast's stream to its reader whenever both
    # are there, even when it comes up after them: nothing waits for it.
    start_piece wireplumber wireplumber
  fi
  [ "$without" = mutter ] && return
  # GNOME's own setting against animations. Mutter 43 without GNOME Shell
  # still fades and scales a new window in over several frames; the screen
  # sources cope with that as on a real desktop.
  as_session gsettings set org.gnome.desktop.interface enable-animations false \
    >>"$runtime/gsettings.log" 2>&1 || true
  start_piece mutter mutter --headless --virtual-monitor "$size" --wayland --no-x11 \
    --wayland-display "$display"
  # mutter owns its screen cast's name once its monitor and interfaces are up.
  wait_for "mutter" bus_name_owned org.gnome.Mutter.ScreenCast
  wait_for "mutter's Wayland socket" test -S "$runtime/$display"
}

start_kwin() {
  local outputs=1 size=1280x800 scale=1 xwayland=0 authorize=()
  while [ $# -gt 0 ]; do
    case "$1" in
      --outputs) outputs=$2; shift 2 ;;
      --size) size=$2; shift 2 ;;
      --scale) scale=$2; shift 2 ;;
      --xwayland) xwayland=1; shift ;;
      --authorize) authorize+=("$2"); shift 2 ;;
      *) die "a $kind session has no option $1" ;;
    esac
  done
  need kwin_wayland dbus-daemon dbus-send
  local display=tileplayer-kwin data="$runtime/share" i=0 program path
  mkdir -p "$data/applications"
  for program in ${authorize[@]+"${authorize[@]}"}; do
    i=$((i + 1))
    # The entry's Exec must name the very file the process runs.
    path=$(readlink -f "$(command -v "$program" || echo "$program")")
    [ -x "$path" ] || die "--authorize $program: no such program"
    printf '%s\n' "[Desktop Entry]" "Type=Application" "Name=tileplayer session client $i" \
      "Exec=$path" "NoDisplay=true" \
      "X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2" \
      "X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input" \
      >"$data/applications/tileplayer-session-client-$i.desktop"
  done
  local data_dirs="$data:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
  client_variable XDG_DATA_DIRS "$data_dirs"
  client_variable WAYLAND_DISPLAY "$display"
  client_variable XDG_SESSION_TYPE wayland
  # Xwayland puts its socket there, and makes the folder only as root.
  [ "$xwayland" = 0 ] || [ -d /tmp/.X11-unix ] || mkdir -m 1777 /tmp/.X11-unix
  start_bus
  # The installed kwin_wayland carries a file capability (cap_sys_resource)
  # that a container refuses to grant: a copy without it runs.
  cp "$(command -v kwin_wayland)" "$runtime/kwin_wayland"
  local width=${size%x*} height=${size#*x}
  local options=(--virtual --width "$width" --height "$height" --scale "$scale"
                 --output-count "$outputs" --socket "$display" --no-lockscreen
                 --no-global-shortcuts --no-kactivities)
  [ "$xwayland" = 0 ] || options+=(--xwayland)
  start_piece kwin XDG_DATA_DIRS="$data_dirs" "$runtime/kwin_wayland" "${options[@]}"
  # KWin takes its screenshot name once its outputs and effects are up.
  wait_for "KWin" bus_name_owned org.kde.KWin.ScreenShot2
  wait_for "KWin's Wayland socket" test -S "$runtime/$display"
  if [ "$xwayland" = 1 ]; then
    # KWin starts XWayland itself, on the first free display: its command line
    # names it.
    kwin_xwayland_display() {
      local child
      for child in $(ps -o pid= --ppid "${piece_pids[-1]}"); do
        tr '\0' '\n' <"/proc/$child/cmdline" 2>/dev/null | grep -m 1 '^:[0-9]*$' \
          >"$runtime/xwayland-display" && return 0
      done
      return 1
    }
    wait_for "KWin's XWayland" kwin_xwayland_display
  fi
}

# The session's own options end at --, at --hold, or at the first word that is
# no option of the kind's: the command.
session_options=()
hold=0
while [ $# -gt 0 ]; do
  case "$1" in
    --) shift; break ;;
    --hold) hold=1; shift; break ;;
    --outputs | --size | --refresh | --without | --scale | --authorize)
      session_options+=("$1" "${2:-}")
      shift 2
      ;;
    --*) session_options+=("$1"); shift ;;
    *) break ;;
  esac
done
[ "$hold" = 1 ] || [ $# -gt 0 ] || die "no command given"

case "$kind" in
  sway) start_sway ${session_options[@]+"${session_options[@]}"} ;;
  gnome) start_gnome ${session_options[@]+"${session_options[@]}"} ;;
  kwin) start_kwin ${session_options[@]+"${session_options[@]}"} ;;
  *) die "no session of kind $kind; there are sway, gnome and kwin" ;;
esac

if [ "$hold" = 1 ]; then
  echo "ready $runtime"
  while :; do
    status=0
    read -r -t 0.5 _ || status=$?
    # A timeout answers above 128; anything else is the end of the input.
    [ "$status" -gt 128 ] || [ "$status" -eq 0 ] || exit 0
    if ended=$(ended_piece); then
      show_logs "$ended ended while the session was held"
      exit 1
    fi
  done
fi

x11=0
[ -s "$runtime/xwayland-display" ] && x11=1
status=0
(join "$runtime" "$x11" 0 "$@") || status=$?
if ended=$(ended_piece); then
  show_logs "$ended ended during the command"
elif [ "$status" -ne 0 ]; then
  show_logs "the command failed with status $status"
fi
exit "$status"
