#!/usr/bin/env bash
# Tests the whole Windows program under Wine, where Qt for Windows is in
# cmake/build-qt-mingw.sh's cache: builds both programs, their zip and their
# installer, then on a private Xvfb with a window manager runs the window's own
# tests, plays the demo game with both Windows programs in one Wine session,
# starts the program unpacked from its zip, and installs, starts and
# uninstalls it with the installer.
#   cmake/test-windows-programs.sh     (after the Linux build in build/)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
here=$PWD
dir=build-windows-ui

if [ "${1:-}" = --inside ]; then
  # On the private Xvfb (DISPLAY), from run-with-xvfb.sh.
  # shellcheck source=cmake/wine-session.sh
  . cmake/wine-session.sh
  unpacked=$(mktemp -d)
  window_pid=
  finish() {
    [ -n "$window_pid" ] && kill "$window_pid" 2>/dev/null
    wine_session_end
    wait 2>/dev/null || true
    rm -rf "$unpacked"
  }
  trap finish EXIT
  wine_session_start "$here/$dir/wine-prefix" "$here/$dir/wine.log"
  status=0

  # Starts the Windows program EXE, named LABEL in messages, waits until its
  # window shows, and closes it again.
  window_shows() {
    local label=$1 program=$2 shown=1
    wine "$program" >"$unpacked/window.log" 2>&1 &
    window_pid=$!
    for _ in $(seq 300); do
      xwininfo -root -tree 2>/dev/null | grep -q '"Form1"' && shown=0 && break
      sleep 0.1
    done
    if [ "$shown" != 0 ]; then
      echo "tileplayer: the window of $label did not show under Wine; it said:" >&2
      cat "$unpacked/window.log" >&2
    fi
    kill "$window_pid" 2>/dev/null
    wait "$window_pid" 2>/dev/null
    window_pid=
    for _ in $(seq 100); do
      xwininfo -root -tree 2>/dev/null | grep -q '"Form1"' || break
      sleep 0.1
    done
    return "$shown"
  }

  start=$SECONDS
  # The board's, the run's and the backend's own tests ran in cmake/test-windows.sh.
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" \
    -R '^(main_window_tests|main_window_tests_scaled|board_locator_screenshot_tests)$' ||
    status=$?
  echo "tileplayer: the window's tests under Wine took $((SECONDS - start)) s"

  # The whole play, judged as strictly as on X: every move good, none failed.
  start=$SECONDS
  build/bin/tileplayer_demo --windows-programs "$dir/bin" --seed 7 --moves 4 --expect-moves 4 \
    --timeout 120 --shots "$dir/demo-shots" || status=$?
  echo "tileplayer: the demo under Wine took $((SECONDS - start)) s"

  # The demo game drawn at the monitor's scale, 125 % and 150 % as Wine's
  # LogPixels sets it: the player started with --find-board finds its board at
  # that scale and says that Go plays it where it was found; then Go, which
  # has the keyboard's focus, pressed with the space bar plays it to the end.
  start=$SECONDS
  for dpi in 120 144; do
    percent=$((dpi * 100 / 96))
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
      >"$unpacked/reg.log" 2>&1 || { cat "$unpacked/reg.log" >&2; status=1; continue; }
    wine "$dir/bin/tilegame.exe" --scaled --seed 7 --moves 2 --at 300,200 >"$unpacked/game.log" 2>&1 &
    game_pid=$!
    for _ in $(seq 300); do
      grep -q 'board at' "$unpacked/game.log" && break
      sleep 0.1
    done
    wine "$dir/bin/tileplayer.exe" --find-board >"$unpacked/player.log" 2>&1 &
    window_pid=$!
    found=1
    for _ in $(seq 300); do
      grep -q "drawn at $percent %" "$unpacked/player.log" && found=0 && break
      sleep 0.1
    done
    if [ "$found" != 0 ]; then
      echo "tileplayer: the player under Wine at LogPixels $dpi did not find the game at $percent %; it said:" >&2
      tr -d '\r' <"$unpacked/player.log" >&2
      status=1
    else
      xdotool search --name '^Form1$' windowactivate --sync key space >/dev/null 2>&1 || true
      played=1
      for _ in $(seq 600); do
        grep -q 'game over' "$unpacked/game.log" && break
        sleep 0.1
      done
      grep -q 'game over good 2 failed 0' "$unpacked/game.log" && played=0
      if [ "$played" = 0 ]; then
        echo "tileplayer: at LogPixels $dpi the player found the game drawn at $percent % and played it to the end"
      else
        echo "tileplayer: the player under Wine at LogPixels $dpi did not play the game at $percent % to its end; the game said:" >&2
        tr -d '\r' <"$unpacked/game.log" >&2
        echo "and the player:" >&2
        tr -d '\r' <"$unpacked/player.log" >&2
        status=1
      fi
    fi
    kill "$window_pid" "$game_pid" 2>/dev/null
    wait "$window_pid" "$game_pid" 2>/dev/null || true
    window_pid=
  done
  wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1 || true
  echo "tileplayer: the scaled games under Wine took $((SECONDS - start)) s"

  # The package as a user unpacks it: the analyzer reads a screenshot exactly as
  # the Linux build does, and the window shows.
  start=$SECONDS
  (cd "$unpacked" && cmake -E tar xf "$here/$dir/tileplayer-windows-x86_64.zip")
  # A name the ANSI code page cannot hold, with a space, must reach the file.
  picture="$unpacked/名前 mit Ümlaut.png"
  cp tests/board/screenshots/covered_game_under_another.png "$picture"
  expected=$(build/bin/tileplayer --analyze "$picture" 2>&1) || true
  got=$(wine "$unpacked/tileplayer/tileplayer.exe" --analyze "$picture" 2>&1 | tr -d '\r') || true
  if [ "$got" != "$expected" ]; then
    echo "tileplayer: the packaged analyzer under Wine printed:" >&2
    echo "$got" >&2
    echo "tileplayer: where the Linux build printed:" >&2
    echo "$expected" >&2
    status=1
  fi
  window_shows "the packaged player" "$unpacked/tileplayer/tileplayer.exe" || status=1
  echo "tileplayer: the package under Wine took $((SECONDS - start)) s"

  # The installer as a user runs it, silently: the folder under Program Files,
  # a Start menu entry, the installed player's window, and an uninstaller that
  # takes all of it away again.
  start=$SECONDS
  installed="$WINEPREFIX/drive_c/Program Files/tileplayer"
  menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/tileplayer"
  wine "$(echo "$here/$dir"/tileplayer-*-win64.exe)" /S >"$unpacked/install.log" 2>&1 || {
    echo "tileplayer: the installer failed under Wine; it said:" >&2
    cat "$unpacked/install.log" >&2
    status=1
  }
  for file in "$installed/tileplayer.exe" "$installed/platforms/qwindows.dll" \
    "$installed/Uninstall.exe" "$menu/tileplayer.lnk" "$menu/Uninstall.lnk"; do
    [ -f "$file" ] || { echo "tileplayer: the installer left out $file" >&2; status=1; }
  done
  window_shows "the installed player" "$installed/tileplayer.exe" || status=1
  # The uninstaller runs on from a copy of itself and returns at once.
  wine "$installed/Uninstall.exe" /S >>"$unpacked/install.log" 2>&1 || true
  for _ in $(seq 600); do
    [ -e "$installed" ] || [ -e "$menu" ] || break
    sleep 0.1
  done
  if [ -e "$installed" ] || [ -e "$menu" ]; then
    echo "tileplayer: the uninstaller left behind:" >&2
    find "$installed" "$menu" >&2 2>/dev/null
    status=1
  fi
  echo "tileplayer: the installer under Wine took $((SECONDS - start)) s"
  exit "$status"
fi

cmake/build-windows-programs.sh "$dir"
# The naming rule on the files only this build compiles, beside the tests.
windows_only=(ui/*_windows.cpp demo/*_windows.cpp)
cmake/check-naming.sh "$dir" "${windows_only[@]}" >"$dir/naming.log" 2>&1 &
naming=$!
status=0
tests/run-with-xvfb.sh --wm -- "$here/cmake/test-windows-programs.sh" --inside || status=$?
naming_status=0
wait "$naming" || naming_status=$?
cat "$dir/naming.log"
[ "$status" -eq 0 ] && [ "$naming_status" -eq 0 ]
