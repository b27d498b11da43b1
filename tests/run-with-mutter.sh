#!/usr/bin/env bash
# Runs a command against a private headless GNOME compositor (mutter) with its
# own session bus and PipeWire, so that no test depends on the caller's session
# (cmake/headless-session.sh tells the options):
#   run-with-mutter.sh [--size WxH[@HZ]] [--without pipewire|mutter] -- command [args...]
exec "$(dirname "${BASH_SOURCE[0]}")/../cmake/headless-session.sh" gnome "$@"
