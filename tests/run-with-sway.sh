#!/usr/bin/env bash
# Runs a command against a private headless sway, so that no test depends on
# the caller's session (cmake/headless-session.sh tells the options):
#   run-with-sway.sh [--outputs N] [--size WxH] [--refresh HZ] [--xwayland] -- command [args...]
exec "$(dirname "${BASH_SOURCE[0]}")/../cmake/headless-session.sh" sway "$@"
