#!/usr/bin/env bash
# Runs a command against a private headless KWin (KDE Plasma's compositor): see
# cmake/headless-session.sh, kind kwin, for the options.
exec "$(dirname "${BASH_SOURCE[0]}")/../cmake/headless-session.sh" kwin "$@"
