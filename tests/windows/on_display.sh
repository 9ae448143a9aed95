#!/usr/bin/env bash
# Runs a command that shows Windows windows under Wine, on a display of its own (Xvfb), in a Wine
# session that starts and ends with it. Wine's desktop keeps the display its session began with:
# in the session the other tests share, begun without one, no window could be made.
# Usage: on_display.sh WINESERVER COMMAND [ARGUMENT...]    (WINEPREFIX names the session's prefix)
set -euo pipefail
(($# >= 2)) || { echo "usage: $0 WINESERVER COMMAND [ARGUMENT...]" >&2; exit 2; }
: "${WINEPREFIX:?the Wine prefix to run in}"
exec xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    wineserver=$1
    shift
    status=0
    "$@" || status=$?
    # The session ends with the command, so that the next one begins on its own display.
    "$wineserver" -k 2>/dev/null || true
    exit "$status"' on_display "$@"
