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
ticks=$(getconf CLK_TCK)
# Each line is stamped with the seconds since the start and the processor time
# (user + system) of the command's steps that have ended by then, so that the
# installs, the build and the play can be told apart: a line a step prints
# when it starts carries the time of every step before it. A busy machine
# stretches the first figure, hardly the second. The command's whole processor
# time comes last.
set +e
cmake/debian-root.sh --mounted "$root" chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  bash -c 'cd /root/tileplayer && { "$@" & echo "time-first-run: pid $!"; wait $!; }; status=$?
    times >/tmp/times; echo "processor time (user, system): $(sed -n 2p /tmp/times)"
    exit $status' \
  bash "$@" 2>&1 | {
  pid=
  while IFS= read -r line; do
    if [ -z "$pid" ] && [[ $line =~ ^time-first-run:\ pid\ ([0-9]+)$ ]]; then
      pid=${BASH_REMATCH[1]}
      continue
    fi
    cpu=
    # Fields 16 and 17 of /proc/PID/stat: the user and system time of the
    # children the command has waited for, in clock ticks.
    if [ -n "$pid" ] && stat=$(cat "/proc/$pid/stat" 2>/dev/null); then
      read -r -a fields <<<"${stat##*) }"
      cpu=$(((fields[13] + fields[14]) / ticks))
    fi
    printf '[%4d s, cpu %4s s] %s\n' $((SECONDS - start)) "$cpu" "$line"
  done
}
status=${PIPESTATUS[0]}
set -e
took=$((SECONDS - start))
echo "tileplayer: '$*' on a clean Debian 12 took $((took / 60)) min $((took % 60)) s" \
  "(exit status $status)"
exit "$status"
