#!/usr/bin/env bash
# Checks the naming rule of CONTRIBUTING.md on every C++ source of the tree:
#   cmake/check-naming.sh BUILD_DIR [FILE...]
# BUILD_DIR must have been configured and built (generated headers included).
# Headers are checked where the tree's own sources include them; generated and
# system headers are not.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=$1
shift
# A unity build's compile database names its unity files, not the sources, and
# run-clang-tidy skips every file the database does not name.
if grep -qiE '^CMAKE_UNITY_BUILD:[A-Z]*=(ON|TRUE|YES|Y|1)$' "$build/CMakeCache.txt" 2>/dev/null; then
  echo "tileplayer: $build is a unity build (a first ./run makes one), in which the naming" \
    "rule cannot be checked; configure it with -DCMAKE_UNITY_BUILD=OFF" >&2
  exit 1
fi
# The folders of the tree's own sources. Builds, and the files they generate,
# lie outside them.
folders=(board play desktop ui demo tests bench)
if [ $# -eq 0 ]; then
  # Found alike in a checkout and in a tree unpacked from an archive.
  mapfile -t files < <(find "${folders[@]}" -name '*.cpp' | sort)
else
  files=("$@")
fi
# Given no file, run-clang-tidy would check the whole compile database.
if [ ${#files[@]} -eq 0 ]; then
  echo "tileplayer: no source file to check the naming rule on" >&2
  exit 1
fi
root=$(pwd)
# A mingw cross-build: clang-tidy is told the target and given the C++
# library's headers, but keeps its own compiler headers.
cross=()
compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake |
  head -n 1)
if [[ "$compiler" == *-w64-mingw32-* ]]; then
  cross=(-extra-arg=--target="$(basename "$compiler" | sed 's/-g++.*//')" -extra-arg=-nostdinc++)
  while read -r dir; do
    cross+=(-extra-arg=-isystem"$dir")
  done < <(echo | "$compiler" -std=c++20 -E -x c++ - -v 2>&1 |
    sed -n '/#include <...> search starts here:/,/End of search list./s/^ //p' |
    grep -v -e '/gcc/[^/]*/[^/]*/include$' -e '/include-fixed$')
fi
# run-clang-tidy prints every file's command; only the findings matter.
out=$(run-clang-tidy -quiet -p "$build" -j "$(nproc)" "${cross[@]}" \
  -extra-arg=-w -header-filter="^$root/($(IFS='|'; echo "${folders[*]}"))/" "${files[@]/#/$root/}" 2>&1) || {
  printf '%s\n' "$out" | grep -E 'error:|warning:' | sort -u >&2
  echo "tileplayer: the naming rule of CONTRIBUTING.md is broken (above)" >&2
  exit 1
}
echo "tileplayer: naming rule kept in ${#files[@]} files"
