#!/usr/bin/env bash
# Checks that every build CMake offers builds what it promises: configures the
# tree with each optional part turned off in turn, refuses any link to a
# backend that build left out, and builds the targets that take the backends
# through if(TARGET ...) or the loader; and that a first ./run's unity build
# of its programs builds.
#   cmake/check-build-options.sh
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
candidates=(tileplayer tilegame tileplayer_demo backend_loader_tests)
failed=()
for part in X11 WLROOTS GNOME KWIN UI; do
  # Beside build/, so that ccache finds the same relative paths and most of
  # the build is its hits.
  dir=build-no-${part,,}
  TILEPLAYER_BUILD_TARGETS=tileplayer_board cmake/build.sh "$dir" "-DTILEPLAYER_$part=OFF"
  # A target linked to a backend that is not built asks the linker for a
  # library of that name.
  hard=$(awk '/^build /{target=$2} /LINK_LIBRARIES = .*-ltileplayer_backend_/{print target}' \
    "$dir/build.ninja" | tr -d ':' | sort -u | tr '\n' ' ')
  if [ -n "$hard" ]; then
    echo "tileplayer: with TILEPLAYER_$part=OFF these link a backend the build leaves out: $hard" >&2
    failed+=("$part")
    continue
  fi
  built=$(ninja -C "$dir" -t targets all)
  targets=()
  for target in "${candidates[@]}"; do
    grep -q "^$target: phony" <<<"$built" && targets+=("$target")
  done
  TILEPLAYER_BUILD_TARGETS="${targets[*]}" cmake/build.sh "$dir" || failed+=("$part")
done
# A first ./run builds its programs as a unity build, which no other build
# here makes: a file whose headers clash with another's in one unit breaks it.
unity=0
TILEPLAYER_BUILD_TARGETS="tileplayer tilegame tileplayer_demo" \
  cmake/build.sh build-unity -DCMAKE_UNITY_BUILD=ON || unity=1
if [ ${#failed[@]} -gt 0 ]; then
  echo "tileplayer: the builds without ${failed[*]} fail" >&2
fi
if [ "$unity" = 1 ]; then
  echo "tileplayer: the unity build of ./run's programs fails" >&2
fi
[ ${#failed[@]} -eq 0 ] && [ "$unity" = 0 ] || exit 1
echo "tileplayer: each of X11, WLROOTS, GNOME, KWIN and UI turned off builds, and so does" \
  "the unity build of ./run's programs"
