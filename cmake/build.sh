#!/usr/bin/env bash
# Configures and builds one tree: cmake/build.sh DIR [extra cmake options...]
# Both ./run and ./test build through here, so they configure alike. The tools'
# chatter is kept back; when a step fails, all it printed is shown.
# TILEPLAYER_BUILD_TARGETS, when set, names the targets to build instead of all.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
dir=$1
shift
log=$(mktemp)
trap 'rm -f "$log"' EXIT

step() {
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "tileplayer: failed: $*" >&2
    exit 1
  fi
}

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Optimised without full debug information: with Qt's headers it doubles the
# compile time, and sanitizer reports need only line tables.
echo "tileplayer: building $dir"
step cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DTILEPLAYER_WERROR=ON "${launcher[@]}" "$@"
targets=()
for target in ${TILEPLAYER_BUILD_TARGETS:-}; do targets+=(--target "$target"); done
step cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
