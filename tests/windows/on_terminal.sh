#!/usr/bin/env bash
# Runs a command on a pseudo-terminal of its own and gives its exit status: under Wine, a console
# program started there has a console (Wine's, drawn on the terminal), which it has nowhere else
# without a display.
# Usage: on_terminal.sh COMMAND [ARGUMENT...]
set -euo pipefail
(($# >= 1)) || { echo "usage: $0 COMMAND [ARGUMENT...]" >&2; exit 2; }
printf -v command '%q ' "$@"
exec script --quiet --return --command "$command" /dev/null </dev/null
