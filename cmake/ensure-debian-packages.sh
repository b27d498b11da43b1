#!/usr/bin/env bash
# Installs the Debian packages of the purposes named, those this machine lacks:
#   cmake/ensure-debian-packages.sh PURPOSE...   (each a list cmake/packages/PURPOSE.txt)
#   cmake/ensure-debian-packages.sh --all        (every list: what ./test needs)
# ./run asks for what it builds and runs, ./test for everything.
set -euo pipefail
here="$(dirname "${BASH_SOURCE[0]}")/packages"
lists=()
if [ "${1:-}" = --all ]; then
  lists=("$here"/*.txt)
else
  for purpose in "$@"; do
    if [ ! -f "$here/$purpose.txt" ]; then
      echo "tileplayer: no package list for '$purpose' (the lists are in $here)" >&2
      exit 1
    fi
    lists+=("$here/$purpose.txt")
  done
fi
missing=()
while read -r pkg; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$pkg")
done < <(cat "${lists[@]}" | sed 's/#.*//' | tr -s ' \t' '\n\n' | grep -v '^$' | sort -u)
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "tileplayer: missing Debian packages: ${missing[*]}" >&2
  echo "tileplayer: run this command as root, or install them with apt-get." >&2
  exit 1
fi
echo "tileplayer: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# apt's chatter (debconf's notes among it) is shown only when it fails.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}"; } \
  >"$log" 2>&1; then
  cat "$log" >&2
  echo "tileplayer: apt-get could not install ${missing[*]}" >&2
  exit 1
fi
