#!/usr/bin/env bash
# Copies this tree into DEST as a release archive brings it: no .git, no build
# folders, no demo output. Works alike in a checkout and outside one.
#   cmake/export-tree.sh DEST
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
mkdir -p "$1"
tar --exclude=./.git --exclude='./build*' --exclude=./demo-output -cf - . | tar -C "$1" -xf -
