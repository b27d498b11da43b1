#!/usr/bin/env bash
# The command line without a display: the player refuses with one clear line,
# the analyzer works.
#   cli_test.sh PATH/TO/tileplayer VERSION
set -u
player=$1
version=$2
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

# The backend: a name the user gives must be one this build has, and a Wayland
# session no backend can play on is told what would play (not XWayland, which
# shows the X11 backend only black), each in one line.
check_no_display "unknown backend" env TILEPLAYER_BACKEND=bogus "$player"
case "$err" in *"'bogus'"*x11*) ;; *) fail "unknown backend: the choices are not named: $err" ;; esac
for display in "" :4711; do
  check_no_display "Wayland with DISPLAY=$display" \
    env -u TILEPLAYER_BACKEND DISPLAY=$display WAYLAND_DISPLAY=wayland-0 "$player"
  case "$err" in *Wayland*"play in an X11 session"*) ;; *) fail "Wayland, DISPLAY=$display: $err" ;; esac
  case "$err" in *XWayland\ instead*|*"TILEPLAYER_BACKEND=x11"*)
    fail "Wayland, DISPLAY=$display: XWayland offered: $err" ;; esac
done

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

# A Wayland backend forced on an X session: the line names the user's choice
# and what the backend lacks, not QT_QPA_PLATFORM, which the program set.
built=$(env TILEPLAYER_BACKEND=bogus "$player" 2>&1 >/dev/null)
forced_on_x=("${nowayland[@]}" -u QT_QPA_PLATFORM -u DBUS_SESSION_BUS_ADDRESS DISPLAY=:4711
             XDG_RUNTIME_DIR="$dir/runtime")
for backend in wlroots gnome; do
  case "$built" in *"this build has"*"$backend"*) ;; *) continue ;; esac
  check_no_display "TILEPLAYER_BACKEND=$backend on X" \
    "${forced_on_x[@]}" TILEPLAYER_BACKEND=$backend "$player"
  case "$err" in *QT_QPA_PLATFORM*) fail "$backend on X blames QT_QPA_PLATFORM: $err" ;; esac
  case "$err" in "tileplayer: the $backend backend, chosen by TILEPLAYER_BACKEND='$backend', "*) ;;
    *) fail "$backend on X: the choice is not named: $err" ;; esac
  case "$backend:$err" in
    wlroots:*'cannot connect to Wayland display "wayland-0" (WAYLAND_DISPLAY is not set)'*) ;;
    gnome:*"session bus (DBUS_SESSION_BUS_ADDRESS is not set)"*) ;;
    *) fail "$backend on X: what is missing is not named: $err" ;;
  esac
done

# A value over two lines is quoted as a shell reads it back, on one line.
check_no_display "TILEPLAYER_BACKEND over two lines" env TILEPLAYER_BACKEND=$'x11\nfoo' "$player"
case "$err" in "tileplayer: TILEPLAYER_BACKEND=\$'x11\\nfoo' names no backend"*) ;;
  *) fail "the value is not quoted: $err" ;; esac

# A picture with a blue board: the analyzer needs no display.
convert -size 400x400 xc:'#0000ff' "$dir/blue.png" 2>/dev/null || fail "cannot make a picture"
out=$(env -u DISPLAY "$player" --analyze "$dir/blue.png"); status=$?
[ "$status" -eq 0 ] || fail "analyzer exit status $status"
[ "$(printf '%s\n' "$out" | tail -n 1)" = "1 1 10 10" ] || fail "analyzer verdict: $out"
[ "$(printf '%s\n' "$out" | head -n 1)" = " 67 67 67 67 67 67 67 67 67 67" ] || fail "analyzer row: $out"

# Bad files: each gets exactly one line of ours on standard error, whatever the
# decoders have to say, and the files after them are still read.
analyze_one_bad() {
  local label=$1 expected=$2; shift 2
  local out err status
  out=$(timeout 20 env -u DISPLAY "$player" --analyze "$@" "$dir/blue.png" 2>"$dir/err"); status=$?
  err=$(cat "$dir/err")
  [ "$status" -eq 1 ] || fail "$label: exit status $status, expected 1"
  [ "$(wc -l <"$dir/err")" -eq 1 ] || fail "$label: expected one line on stderr, got: $err"
  case "$err" in "tileplayer: "*"$expected"*) ;; *) fail "$label: expected '$expected': $err" ;; esac
  [ "$(printf '%s\n' "$out" | tail -n 1)" = "1 1 10 10" ] || fail "$label: the next file was not read"
  printf '%s\n' "$err"
}
mkfifo "$dir/fifo.png"
analyze_one_bad "fifo" "not a regular file" "$dir/fifo.png"
mkdir "$dir/folder.png"
analyze_one_bad "directory" "is a directory" "$dir/folder.png"
head -c 150 "$dir/blue.png" >"$dir/cut.png"
analyze_one_bad "truncated PNG" "cannot read '$dir/cut.png'" "$dir/cut.png"

# Whole screenshots of the game: the board is searched for and its corner comes
# first; --at reads it at a corner given instead, in every picture named.
shots=$(cd "$(dirname "$0")/../board/screenshots" && pwd)
out=$(env -u DISPLAY "$player" --analyze "$shots/desktop_black_wm.png" 2>"$dir/err"); status=$?
[ "$status" -eq 0 ] || fail "screenshot: exit status $status: $(cat "$dir/err")"
[ "$(printf '%s\n' "$out" | head -n 1)" = "board at 163 97" ] || fail "screenshot: $out"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 12 ] || fail "screenshot: expected 12 lines: $out"
at_out=$(env -u DISPLAY "$player" --analyze --at 163,97 "$shots/desktop_black_wm.png")
[ "$at_out" = "$out" ] || fail "--at the found corner reads otherwise: $at_out"
out=$(env -u DISPLAY "$player" --analyze --at 20,40 "$shots/two_games.png" "$shots/desktop_black_wm.png")
[ "$(printf '%s\n' "$out" | grep -c '^board at 20 40$')" -eq 2 ] || fail "--at for every picture: $out"
env -u DISPLAY "$player" --analyze "$dir/blue.png" >"$dir/plain.out"
env -u DISPLAY "$player" --analyze --at 0,0 "$dir/blue.png" >"$dir/at.out"
cmp -s "$dir/plain.out" "$dir/at.out" || fail "--at 0,0 changes the output of a 400 x 400 picture"
# A game whose square reaches a pixel past the right edge of a 1280 x 800
# screen, as some window managers place one laid against it: its tiles are all
# on the screen, and --at reads it there too, black past the edge.
convert "$shots/desktop_black_wm.png" -crop 400x400+163+97 +repage "$dir/square.png"
convert -size 1280x800 xc:'rgb(40,90,140)' "$dir/square.png" -geometry +881+300 -composite \
  "$dir/edge.png" || fail "cannot make edge.png"
out=$(env -u DISPLAY "$player" --analyze "$dir/edge.png" 2>"$dir/err"); status=$?
[ "$status" -eq 0 ] || fail "edge.png: exit status $status: $(cat "$dir/err")"
[ "$(printf '%s\n' "$out" | head -n 1)" = "board at 881 300" ] || fail "edge.png: $out"
at_out=$(env -u DISPLAY "$player" --analyze --at 881,300 "$dir/edge.png")
[ "$at_out" = "$out" ] || fail "edge.png: --at the found corner reads otherwise: $at_out"

# The same screenshot as users share it, JPEG at quality 92, at quality 100
# without subsampling, and in CMYK: found where the screen had it, and read as
# --at reads the same file there.
for jpeg in "q92:-quality 92" "q100:-quality 100 -sampling-factor 4:4:4" \
            "cmyk:-colorspace CMYK -quality 90"; do
  name=${jpeg%%:*}
  # shellcheck disable=SC2086 # the options are words
  convert "$shots/desktop_black_wm.png" ${jpeg#*:} "$dir/$name.jpg" || fail "cannot make $name.jpg"
  out=$(env -u DISPLAY "$player" --analyze "$dir/$name.jpg" 2>"$dir/err"); status=$?
  [ "$status" -eq 0 ] || fail "$name.jpg: exit status $status: $(cat "$dir/err")"
  [ "$(printf '%s\n' "$out" | head -n 1)" = "board at 163 97" ] || fail "$name.jpg: $out"
  at_out=$(env -u DISPLAY "$player" --analyze --at 163,97 "$dir/$name.jpg")
  [ "$at_out" = "$out" ] || fail "$name.jpg: --at the found corner reads otherwise: $at_out"
done
# A whole 8K screen saved at 16 bits a channel: 253 MiB once decoded, past
# the 128 MiB Qt allows by itself.
convert -size 7680x4320 xc:'rgb(40,90,140)' "$shots/desktop_black_wm.png" -geometry +5000+3000 \
  -composite -depth 16 "PNG48:$dir/8k16.png" || fail "cannot make 8k16.png"
out=$(env -u DISPLAY "$player" --analyze "$dir/8k16.png" 2>"$dir/err"); status=$?
[ "$status" -eq 0 ] || fail "8K at 16 bits: exit status $status: $(cat "$dir/err")"
[ "$(printf '%s\n' "$out" | head -n 1)" = "board at 5163 3097" ] || fail "8K at 16 bits: $out"
rm -f "$dir/8k16.png"
analyze_one_bad "two games" "more than one board in '$shots/two_games.png'" "$shots/two_games.png"
analyze_one_bad "finished game" "no board found in '$shots/game_over_screen.png'" \
  "$shots/game_over_screen.png"

# A corner that is not X,Y is a usage error; nothing is read.
bad_at() {
  local label=$1 expected=$2; shift 2
  local out status
  out=$(env -u DISPLAY "$player" --analyze "$@" 2>"$dir/err"); status=$?
  [ "$status" -eq 2 ] || fail "$label: exit status $status, expected 2"
  [ -z "$out" ] || fail "$label: printed $out"
  case "$(head -n 1 "$dir/err")" in "tileplayer: "*"$expected"*) ;; *) fail "$label: $(cat "$dir/err")" ;; esac
  grep -q -- '--at X,Y' "$dir/err" || fail "$label: no usage text"
}
bad_at "--at alone" "--at needs" --at
bad_at "--at with one number" "got '3'" --at 3 "$dir/blue.png"
bad_at "--at with a sign" "got '-3,4'" --at -3,4 "$dir/blue.png"
bad_at "--at with a blank" "got '3, 4'" --at "3, 4" "$dir/blue.png"
bad_at "--at and no files" "needs at least one picture" --at 3,4

# A name with a newline stays on its line, quoted so that a shell reads it back.
newline_name=$(printf '%s/two\nlines.png' "$dir")
printf 'not a picture' >"$newline_name"
analyze_one_bad "newline in the name" "cannot read \$'" "$newline_name"
quoted=$(sed -n "s/^tileplayer: cannot read \(.*\): [^:]*$/\1/p" "$dir/err")
eval "unquoted=$quoted"
[ "$unquoted" = "$newline_name" ] || fail "the quoted name does not read back: $quoted"

# A name that is not UTF-8 is opened as given.
latin1_name=$(printf '%s/caf\351.png' "$dir")
cp "$dir/blue.png" "$latin1_name"
out=$(env -u DISPLAY "$player" --analyze "$latin1_name" 2>"$dir/err"); status=$?
[ "$status" -eq 0 ] || fail "Latin-1 name: exit status $status: $(cat "$dir/err")"
[ "$(printf '%s\n' "$out" | tail -n 1)" = "1 1 10 10" ] || fail "Latin-1 name: $out"

# Output that cannot be written fails, with one line.
env -u DISPLAY "$player" --analyze "$dir/blue.png" "$dir/blue.png" >/dev/full 2>"$dir/err"
status=$?
[ "$status" -ne 0 ] || fail "output to /dev/full: exit status 0"
[ "$(wc -l <"$dir/err")" -eq 1 ] || fail "output to /dev/full: expected one line, got: $(cat "$dir/err")"
cat "$dir/err"

env -u DISPLAY "$player" --analyze >/dev/null 2>&1
[ $? -eq 2 ] || fail "--analyze without files should exit 2"
env -u DISPLAY "$player" --bogus >/dev/null 2>&1
[ $? -eq 2 ] || fail "an unknown option should exit 2"
err=$(env -u DISPLAY "$player" --find-board --bogus 2>&1 >/dev/null); status=$?
[ "$status" -eq 2 ] || fail "--find-board with more after it should exit 2, not $status"
[ "$(printf '%s\n' "$err" | head -n 1)" = "tileplayer: unknown option --bogus" ] || fail "--find-board --bogus: $err"
"$player" --help | grep -q -- '--find-board' || fail "the usage should name --find-board"
# --fast comes before or after --find-board, once.
"$player" --help | grep -q -- '--fast' || fail "the usage should name --fast"
err=$(env -u DISPLAY "$player" --fast --fast 2>&1 >/dev/null); status=$?
[ "$status" -eq 2 ] || fail "--fast twice should exit 2, not $status"
[ "$(printf '%s\n' "$err" | head -n 1)" = "tileplayer: repeated option --fast" ] || fail "--fast --fast: $err"
err=$(env -u DISPLAY "$player" --fast --bogus 2>&1 >/dev/null); status=$?
[ "$status" -eq 2 ] && [ "$(printf '%s\n' "$err" | head -n 1)" = "tileplayer: unknown option --bogus" ] || fail "--fast --bogus: $status $err"
for options in "--fast" "--fast --find-board" "--find-board --fast"; do
  # shellcheck disable=SC2086
  env -u DISPLAY -u WAYLAND_DISPLAY "$player" $options >/dev/null 2>"$dir/err"; status=$?
  [ "$status" -eq 1 ] && [ "$(wc -l <"$dir/err")" -eq 1 ] || fail "$options without a display: $status $(cat "$dir/err")"
done
# The version needs no display, and goes to standard output alone.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$player" --version 2>"$dir/err"); status=$?
[ "$status" -eq 0 ] && [ "$out" = "tileplayer $version" ] && [ ! -s "$dir/err" ] ||
  fail "--version: status $status, printed '$out', said '$(cat "$dir/err")'"
"$player" --help | grep -q -- '--version' || fail "the usage should name --version"
err=$("$player" --version --bogus 2>&1 >/dev/null); status=$?
[ "$status" -eq 2 ] || fail "--version with more after it should exit 2, not $status: $err"
# Without a display --find-board ends as the window does: one line, status 1.
env -u DISPLAY -u WAYLAND_DISPLAY "$player" --find-board >/dev/null 2>"$dir/err"; status=$?
[ "$status" -eq 1 ] && [ "$(wc -l <"$dir/err")" -eq 1 ] || fail "--find-board without a display: $status $(cat "$dir/err")"

echo "command-line checks: $failures failed"
[ "$failures" -eq 0 ]
