#!/usr/bin/env bash
# Cross-builds Qt's base module for 64-bit Windows with mingw-w64, once, into a
# cache folder outside the tree, from Debian's own qt6-base source package:
#   cmake/build-qt-mingw.sh          builds it unless it is there already
#   cmake/build-qt-mingw.sh --where  prints the folder the cache is (or would be) in
# The folder is $TILEPLAYER_QT_MINGW, else ~/.cache/tileplayer/qt6-mingw. About
# 35 minutes on 2 cores. The source is fetched and checked by apt against
# Debian's archive keyring, through a source list of this script's own, so the
# machine's apt configuration is left as it is.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
here=$PWD
cache=${TILEPLAYER_QT_MINGW:-${XDG_CACHE_HOME:-$HOME/.cache}/tileplayer/qt6-mingw}
prefix=$cache/install

if [ "${1:-}" = --where ]; then
  echo "$cache"
  exit 0
fi
if [ -f "$prefix/.complete" ]; then
  echo "tileplayer: Qt for Windows is ready in $prefix"
  exit 0
fi

for tool in x86_64-w64-mingw32-g++-posix cmake ninja apt-get dpkg-source; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "tileplayer: building Qt for Windows needs $tool; cmake/ensure-debian-packages.sh windows installs it" >&2
    exit 1
  fi
done
host_cmake=/usr/lib/x86_64-linux-gnu/cmake
if [ ! -x /usr/lib/qt6/libexec/moc ] || [ ! -d "$host_cmake/Qt6CoreTools" ]; then
  echo "tileplayer: building Qt for Windows needs the host's Qt tools (qt6-base-dev-tools)" >&2
  exit 1
fi
version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)
if [ -z "$version" ]; then
  echo "tileplayer: building Qt for Windows needs the host's Qt of the same version (qt6-base-dev)" >&2
  exit 1
fi

mkdir -p "$cache"
start=$SECONDS

# The source, of the very version the host's tools are.
apt_dir=$cache/apt
src_dir=$cache/source
if [ ! -f "$src_dir/.unpacked" ]; then
  rm -rf "$apt_dir" "$src_dir"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$src_dir"
  {
    echo "Types: deb-src"
    echo "URIs: http://deb.debian.org/debian"
    echo "Suites: bookworm bookworm-updates"
    echo "Components: main"
    echo "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
  } >"$apt_dir/qt.sources"
  apt_options=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt_dir/parts"
               -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache::Archives=$apt_dir/archives"
               -o "Dir::State::Status=/var/lib/dpkg/status" -o "APT::Sandbox::User=root")
  mkdir -p "$apt_dir/parts"
  mv "$apt_dir/qt.sources" "$apt_dir/parts/"
  echo "tileplayer: fetching qt6-base $version's source"
  apt-get "${apt_options[@]}" -qq update
  (cd "$src_dir" && apt-get "${apt_options[@]}" -qq source --download-only "qt6-base=$version")
  # apt checked every file against the archive's signed index; the uploader's
  # own signature would need the Debian keyring besides.
  (cd "$src_dir" && dpkg-source --no-check -x ./*.dsc tree >/dev/null 2>&1)
  touch "$src_dir/.unpacked"
fi

# Only what the window and the demo game need: widgets on the Windows platform
# plugin. Debian's source leaves out the tablet library, and Windows' OpenGL is
# of no use to either program.
build_dir=$cache/build
cmake -G Ninja -S "$src_dir/tree" -B "$build_dir" \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
  -DTILEPLAYER_MINGW_SHARED_RUNTIME=ON \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
  -DFEATURE_tabletevent=OFF -DFEATURE_dynamicgl=OFF -DINPUT_opengl=no \
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_printsupport=OFF -DFEATURE_dbus=OFF \
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_vulkan=OFF \
  >"$cache/configure.log" 2>&1 || {
  tail -40 "$cache/configure.log" >&2
  echo "tileplayer: Qt for Windows did not configure; the whole log is $cache/configure.log" >&2
  exit 1
}
echo "tileplayer: building Qt for Windows in $build_dir (about 35 minutes on 2 cores)"
cmake --build "$build_dir" -j "$(nproc)" >"$cache/build.log" 2>&1 || {
  tail -40 "$cache/build.log" >&2
  echo "tileplayer: Qt for Windows did not build; the whole log is $cache/build.log" >&2
  exit 1
}
cmake --install "$build_dir" >"$cache/install.log" 2>&1
touch "$prefix/.complete"
echo "tileplayer: Qt for Windows built into $prefix in $(((SECONDS - start) / 60)) min"
