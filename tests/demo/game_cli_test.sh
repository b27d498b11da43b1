#!/usr/bin/env bash
# The game where it cannot show: one line of its own and status 1, never Qt's
# abort (status 134) with lines of Qt's.
#   game_cli_test.sh PATH/TO/tilegame
set -u
game=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -m 700 "$dir/runtime"

# Leaves the line in $err for further checks.
check_refused() {
  local label=$1; shift
  local status
  err=$("$@" 2>&1 >/dev/null); status=$?
  [ "$status" -eq 1 ] || fail "$label: exit status $status, expected 1"
  [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "$label: expected one line, got: $err"
  case "$err" in tilegame:*) ;; *) fail "$label: not the game's own line: $err" ;; esac
  printf '%s\n' "$err"
}

nowayland=(env -u WAYLAND_DISPLAY -u WAYLAND_SOCKET XDG_RUNTIME_DIR="$dir/runtime")
check_refused "Wayland without a compositor" "${nowayland[@]}" QT_QPA_PLATFORM=wayland "$game"
case "$err" in *'"wayland"'*compositor*) ;; *) fail "the platform is not named: $err" ;; esac
check_refused "Wayland without a compositor, placed" \
  "${nowayland[@]}" QT_QPA_PLATFORM=wayland "$game" --at 100,100
check_refused "a platform Qt does not have" \
  "${nowayland[@]}" QT_QPA_PLATFORM=no-such-platform "$game"
check_refused "no X display" env -u DISPLAY -u QT_QPA_PLATFORM "$game"

# What --at does on Wayland is told before anyone tries it.
"$game" --help | grep -q "Wayland" || fail "the usage does not say what --at does on Wayland"

[ "$failures" -eq 0 ] && echo "all passed"
exit $((failures > 0))
