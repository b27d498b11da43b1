#!/usr/bin/env bash
# Times what a new user meets: this tree as an archive brings it, in a fresh
# clean Debian 12 root (cmake/debian-root.sh), a command run there as root with
# every install it makes.
#   cmake/time-first-run.sh [COMMAND...]    (default: ./run --demo)
# The root is made in $TMPDIR, else /var/tmp.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
[ $# -gt 0 ] || set -- ./run --demo
root=$(mktemp -d -p "${TMPDIR:-/var/tmp}" tileplayer-first-run.XXXXXX)
trap 'rm -rf "$root"' EXIT
cmake/debian-root.sh "$root"
cmake/export-tree.sh "$root/root/tileplayer"
start=$SECONDS
# Each line is stamped with the seconds since the start, so that the installs,
# the build and the play can be told apart; the processor time the command
# used comes last, a measure that a busy machine does not stretch.
set +e
cmake/debian-root.sh --mounted "$root" chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  bash -c 'cd /root/tileplayer && "$@"; status=$?; times >/tmp/times
    echo "processor time (user, system): $(sed -n 2p /tmp/times)"; exit $status' \
  bash "$@" 2>&1 | while IFS= read -r line; do
  printf '[%4d s] %s\n' $((SECONDS - start)) "$line"
done
status=${PIPESTATUS[0]}
set -e
took=$((SECONDS - start))
echo "tileplayer: '$*' on a clean Debian 12 took $((took / 60)) min $((took % 60)) s" \
  "(exit status $status)"
exit "$status"
