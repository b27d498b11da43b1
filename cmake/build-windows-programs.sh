#!/usr/bin/env bash
# Cross-builds the whole Windows program, tileplayer.exe, and the demo game,
# tilegame.exe, against the Qt for Windows that cmake/build-qt-mingw.sh keeps
# in its cache, lays out beside them every DLL and plugin they load, and packs
# that folder as the zip a Windows user runs and as an installer:
#   cmake/build-windows-programs.sh [DIR]   (DIR: build-windows-ui by default)
# The programs land in DIR/bin, the package is DIR/tileplayer-windows-x86_64.zip,
# the installer DIR/tileplayer-VERSION-win64.exe.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
dir=${1:-build-windows-ui}
qt=$(cmake/build-qt-mingw.sh --where)/install
if [ ! -f "$qt/.complete" ]; then
  echo "tileplayer: the Windows programs need Qt for Windows; cmake/build-qt-mingw.sh builds it" \
    "once (about 35 minutes on 2 cores) into $(dirname "$qt")" >&2
  exit 1
fi
for tool in x86_64-w64-mingw32-g++-posix; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "tileplayer: the Windows programs need $tool; cmake/ensure-debian-packages.sh windows installs it" >&2
    exit 1
  fi
done

start=$SECONDS
TILEPLAYER_BUILD_TARGETS="tileplayer tilegame main_window_tests board_locator_screenshot_tests" \
  cmake/build.sh "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DTILEPLAYER_MINGW_SHARED_RUNTIME=ON -DTILEPLAYER_QT_MINGW_PREFIX="$qt" \
  -DTILEPLAYER_GTEST_SOURCE=/usr/src/googletest -DTILEPLAYER_BUILD_BENCH=OFF

# What the programs load, where Windows and Qt look for it: the DLLs beside
# the programs, the plugins in folders named for their kind beside them too.
bin=$dir/bin
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
cp "$runtime/libstdc++-6.dll" "$runtime/libgcc_s_seh-1.dll" \
  "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)" "$bin/"
for library in Qt6Core Qt6Gui Qt6Widgets; do cp "$qt/bin/$library.dll" "$bin/"; done
mkdir -p "$bin/platforms" "$bin/styles" "$bin/imageformats"
cp "$qt/plugins/platforms/qwindows.dll" "$qt/plugins/platforms/qoffscreen.dll" "$bin/platforms/"
cp "$qt/plugins/styles/"*.dll "$bin/styles/"
cp "$qt/plugins/imageformats/"*.dll "$bin/imageformats/" 2>/dev/null || true

# The package: the two programs and what they load, in a folder of their own.
package=$PWD/$dir/tileplayer-windows-x86_64.zip
stage=$dir/package/tileplayer
rm -rf "$dir/package" "$package"
mkdir -p "$stage"
cp "$bin/tileplayer.exe" "$bin/tilegame.exe" "$bin/"*.dll "$stage/"
cp -r "$bin/platforms" "$bin/styles" "$bin/imageformats" "$stage/"
rm -f "$stage/platforms/qoffscreen.dll"
cp README.md "$stage/README.txt"
(cd "$dir/package" && cmake -E tar cf "$package" --format=zip tileplayer)
echo "tileplayer: the Windows programs are in $bin and packed in $package" \
  "($(($(stat -c %s "$package") / 1024 / 1024)) MB) in $((SECONDS - start)) s"

# The installer, of the same folder (dist/CMakeLists.txt): NSIS's makensis builds it.
if command -v makensis >/dev/null 2>&1; then
  rm -f "$dir"/tileplayer-*-win64.exe
  log=$PWD/$dir/cpack.log
  (cd "$dir" && cpack -G NSIS >"$log" 2>&1) || {
    cat "$log" >&2
    echo "tileplayer: cpack -G NSIS failed in $dir" >&2
    exit 1
  }
  echo "tileplayer: the Windows installer is $(echo "$PWD/$dir"/tileplayer-*-win64.exe)"
else
  echo "tileplayer: no installer without makensis; cmake/ensure-debian-packages.sh windows installs it"
fi
