#!/usr/bin/env bash
# The command line without a display: the player refuses with one clear line,
# the analyzer works.
#   cli_test.sh PATH/TO/tileplayer
set -u
player=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Leaves the line in $err for further checks.
check_no_display() {
  local label=$1; shift
  local status
  err=$("$@" 2>&1 >/dev/null); status=$?
  [ "$status" -eq 1 ] || fail "$label: exit status $status, expected 1"
  [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "$label: expected one line, got: $err"
  case "$err" in *"--analyze"*) ;; *) fail "$label: does not mention --analyze: $err" ;; esac
  printf '%s\n' "$err"
}

check_no_display "DISPLAY unset" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$player"
err=$(env -u QT_QPA_PLATFORM DISPLAY=:4711 "$player" 2>&1 >/dev/null)
case "$err" in *'":4711"'*) ;; *) fail "unreachable display is not named: $err" ;; esac

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# Another platform asked for by name: Qt would abort (status 134) with lines of
# its own where none can start.
mkdir -m 700 "$dir/runtime"
nowayland=(env -u WAYLAND_DISPLAY -u WAYLAND_SOCKET)
check_no_display "Wayland without a compositor" \
  "${nowayland[@]}" QT_QPA_PLATFORM=wayland XDG_RUNTIME_DIR="$dir/runtime" "$player"
case "$err" in *"no Wayland compositor answers at \"$dir/runtime/wayland-0\""*) ;;
  *) fail "the missing compositor's socket is not named: $err" ;; esac
check_no_display "Wayland without XDG_RUNTIME_DIR" \
  "${nowayland[@]}" -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=wayland "$player"
case "$err" in *"XDG_RUNTIME_DIR is not set"*) ;; *) fail "no word of XDG_RUNTIME_DIR: $err" ;; esac
check_no_display "Wayland, then an X display that is not there" \
  "${nowayland[@]}" QT_QPA_PLATFORM="wayland;xcb" XDG_RUNTIME_DIR="$dir/runtime" DISPLAY=:4711 \
  "$player"
case "$err" in *Wayland*'":4711"'*) ;; *) fail "not both platforms are named: $err" ;; esac
check_no_display "a platform Qt does not have" \
  env QT_QPA_PLATFORM=no-such-platform XDG_RUNTIME_DIR="$dir/runtime" "$player"
case "$err" in *'"no-such-platform"'*) ;; *) fail "the platform is not named: $err" ;; esac

# A picture with a blue board: the analyzer needs no display.
convert -size 400x400 xc:'#0000ff' "$dir/blue.png" 2>/dev/null || fail "cannot make a picture"
out=$(env -u DISPLAY "$player" --analyze "$dir/blue.png"); status=$?
[ "$status" -eq 0 ] || fail "analyzer exit status $status"
[ "$(printf '%s\n' "$out" | tail -n 1)" = "1 1 10 10" ] || fail "analyzer verdict: $out"
[ "$(printf '%s\n' "$out" | head -n 1)" = " 67 67 67 67 67 67 67 67 67 67" ] || fail "analyzer row: $out"

env -u DISPLAY "$player" --analyze >/dev/null 2>&1
[ $? -eq 2 ] || fail "--analyze without files should exit 2"
env -u DISPLAY "$player" --bogus >/dev/null 2>&1
[ $? -eq 2 ] || fail "an unknown option should exit 2"

echo "command-line checks: $failures failed"
[ "$failures" -eq 0 ]
