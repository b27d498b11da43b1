#!/usr/bin/env bash
# The naming check on a tree unpacked from an archive, with no .git: it must
# hand clang-tidy exactly the tree's own sources, never the whole compile
# database with the files a build generates (moc's, wayland-scanner's); and
# it refuses a unity build, whose database names no source.
#   naming_outside_git_test.sh BUILD_DIR   (a configured build of this tree)
# clang-tidy itself is stood in for by a recorder of what it was given: which
# files are checked is the question here, and the whole check runs in ./test.
set -u
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/../.." && pwd)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# The tree as an archive holds it: no .git, no build folders.
copy=$dir/tileplayer-export
"$source/cmake/export-tree.sh" "$copy"
# A build inside the copy, with generated sources in its compile database.
mkdir -p "$copy/build/ui/tileplayer_ui_autogen" "$copy/build/desktop/wlroots/glue"
touch "$copy/build/ui/tileplayer_ui_autogen/mocs_compilation.cpp" \
  "$copy/build/desktop/wlroots/glue/xdg-output-unstable-v1-protocol.c"
for compiler in "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake; do
  version=$(basename "$(dirname "$compiler")")
  mkdir -p "$copy/build/CMakeFiles/$version"
  cp "$compiler" "$copy/build/CMakeFiles/$version/"
done
printf '[{"directory": "%s", "file": "%s", "command": "c++ -c x"}]\n' "$copy/build" \
  "$copy/build/ui/tileplayer_ui_autogen/mocs_compilation.cpp" >"$copy/build/compile_commands.json"

mkdir "$dir/bin"
cat >"$dir/bin/run-clang-tidy" <<'EOF'
#!/usr/bin/env bash
# Records the files given, which are all run-clang-tidy's arguments but its
# options and their values.
while [ $# -gt 0 ]; do
  case "$1" in
    -p | -j) shift 2 ;;
    -*) shift ;;
    *) printf '%s\n' "$1"; shift ;;
  esac
done >"$RECORD"
EOF
chmod +x "$dir/bin/run-clang-tidy"

expected=$dir/expected
(cd "$copy" && find board play desktop ui demo tests bench -name '*.cpp' | sed "s|^|$copy/|" |
  sort) >"$expected"
[ -s "$expected" ] || fail "the copy holds no sources"

# Every source, and nothing else, when no file is named.
out=$(cd "$dir" && PATH="$dir/bin:$PATH" RECORD="$dir/given" \
  "$copy/cmake/check-naming.sh" "$copy/build" 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "check-naming.sh on the copy: exit status $status: $out"
sort -o "$dir/given" "$dir/given" 2>/dev/null || : >"$dir/given"
if ! cmp -s "$expected" "$dir/given"; then
  fail "clang-tidy was not given the tree's own sources: $(diff "$expected" "$dir/given" |
    head -n 8 | tr '\n' ' ')"
fi
grep -q "/build/" "$dir/given" && fail "a generated file was checked: $(grep /build/ "$dir/given")"

# The files named, and only they.
out=$(cd "$dir" && PATH="$dir/bin:$PATH" RECORD="$dir/given" \
  "$copy/cmake/check-naming.sh" "$copy/build" ui/main.cpp 2>&1)
[ "$(cat "$dir/given")" = "$copy/ui/main.cpp" ] || fail "one file named: $(cat "$dir/given")"

# A unity build (a first ./run makes one) names its unity files in the compile
# database, not the sources, and clang-tidy checks no file the database does
# not name: the check must refuse the build, not pass on nothing.
echo "CMAKE_UNITY_BUILD:UNINITIALIZED=ON" >"$copy/build/CMakeCache.txt"
: >"$dir/given"
out=$(cd "$dir" && PATH="$dir/bin:$PATH" RECORD="$dir/given" \
  "$copy/cmake/check-naming.sh" "$copy/build" 2>&1)
status=$?
[ "$status" -ne 0 ] || fail "check-naming.sh passed a unity build: $out"
grep -q "unity build" <<<"$out" || fail "check-naming.sh on a unity build did not say why: $out"

echo "naming check outside git: $failures failed"
[ "$failures" -eq 0 ]
