#!/usr/bin/env bash
# Cross-builds the board, the run core, the Win32 backend and their tests for
# Windows with mingw-w64, and runs them under Wine on a private Xvfb: once as
# built, and the board's tests once more on the portable hue path. Where Qt for
# Windows is built, the whole program too (cmake/test-windows-programs.sh).
#   cmake/test-windows.sh
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
here=$PWD

if [ "${1:-}" = --inside ]; then
  # On the private Xvfb (DISPLAY), from run-with-xvfb.sh.
  shift
  dir=$1
  # shellcheck source=cmake/wine-session.sh
  . "$here/cmake/wine-session.sh"
  helper=$here/$dir/native_x_helper
  helper_pid=
  finish() {
    [ -n "$helper_pid" ] && kill "$helper_pid" 2>/dev/null
    wine_session_end
    wait 2>/dev/null || true
  }
  trap finish EXIT
  wine_session_start "$here/$dir/wine-prefix" "$here/$dir/wine.log"

  # What the capture must see behind Wine's windows, and a window Wine knows nothing of.
  xsetroot -solid '#1A2B3C'
  native_window="600,400,40,30,C0FFEE"
  "$helper" window ${native_window//,/ } >"$here/$dir/native_window.out" &
  helper_pid=$!
  for _ in $(seq 100); do
    grep -q shown "$here/$dir/native_window.out" 2>/dev/null && break
    sleep 0.05
  done
  export TILEPLAYER_TEST_ROOT_COLOR=1A2B3C
  export TILEPLAYER_TEST_NATIVE_WINDOW=$native_window
  TILEPLAYER_TEST_X_HELPER=$(winepath -w "$helper" 2>/dev/null)
  export TILEPLAYER_TEST_X_HELPER

  status=0
  start=$SECONDS
  ctest --test-dir "$here/$dir" --output-on-failure -j "$(nproc)" || status=$?
  # The precision tests compare the two paths directly, whichever serves the
  # program; they ran above.
  GTEST_FILTER='-HueX87Precision.*' \
    ctest --test-dir "$here/$dir-portable" --output-on-failure -j "$(nproc)" -R '^board' ||
    status=$?
  echo "tileplayer: tests under Wine took $((SECONDS - start)) s"
  exit "$status"
fi

for tool in x86_64-w64-mingw32-g++-posix wine wineserver wineboot Xvfb xsetroot; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "tileplayer: the Windows tests need $tool; cmake/ensure-debian-packages.sh windows installs it" >&2
    exit 1
  fi
done

dir=build-windows
cross=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DTILEPLAYER_UI=OFF
       -DTILEPLAYER_GTEST_SOURCE=/usr/src/googletest)
start=$SECONDS
cmake/build.sh "$dir" "${cross[@]}"
TILEPLAYER_BUILD_TARGETS="board_tests board_locator_tests" \
  cmake/build.sh "$dir-portable" "${cross[@]}" -DTILEPLAYER_PORTABLE_HUE=ON
# The Linux side of the tests: it reaches X where Wine does not let a Windows
# program, and moves the pointer as a user's hand would.
g++ -std=c++20 -O2 -Wall -Wextra -Werror -o "$dir/native_x_helper" \
  tests/desktop/win32/native_x_helper.cpp -lX11 -lXtst
echo "tileplayer: the Windows cross-build took $((SECONDS - start)) s"

# The naming rule on the files only this build compiles, beside the tests.
windows_only=()
for file in desktop/win32/*.cpp tests/desktop/win32/*.cpp tests/board/hue_thread_test.cpp; do
  [[ "$file" == */native_x_helper.cpp ]] || windows_only+=("$file")
done
cmake/check-naming.sh "$dir" "${windows_only[@]}" >"$dir/naming.log" 2>&1 &
naming=$!
status=0
tests/run-with-xvfb.sh -- "$here/cmake/test-windows.sh" --inside "$dir" || status=$?
naming_status=0
wait "$naming" || naming_status=$?
cat "$dir/naming.log"

# The whole program and its package, where Qt for Windows has been built once
# (cmake/build-qt-mingw.sh); without it they are left out, and said to be.
programs_status=0
if [ -f "$(cmake/build-qt-mingw.sh --where)/install/.complete" ]; then
  cmake/test-windows-programs.sh || programs_status=$?
else
  echo "tileplayer: left out: the whole Windows program, the demo under Wine and the zip," \
    "for want of Qt for Windows; cmake/build-qt-mingw.sh builds it once (about 35 minutes)"
fi
[ "$status" -eq 0 ] && [ "$naming_status" -eq 0 ] && [ "$programs_status" -eq 0 ]
