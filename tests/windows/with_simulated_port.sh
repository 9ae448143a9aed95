#!/usr/bin/env bash
# Runs a Windows program under Wine with a bus that trovex-sim simulates as a COM port of the
# Wine prefix ($WINEPREFIX): the prefix's dosdevices link for the port leads to the simulator's
# link to its pseudo-terminal. The program finds the port's name in TROVEX_TEST_PORT and the
# simulator's link, which Linux programs open, in TROVEX_TEST_LINK. A program that makes
# the file TROVEX_TEST_UNPLUG names (a Windows path) has the simulator ended, so that the port
# vanishes under it; the file is gone again once it has.
# Usage: with_simulated_port.sh SIM BUS SHIM PORT -- PROGRAM [ARGUMENT...]
#   SIM   the Linux trovex-sim      BUS   the bus it serves
#   SHIM  the modem-line shim Wine needs on a pseudo-terminal (wine_modem_lines.c)
#   PORT  the COM port's name, COM7; tests that run at once take different ones
set -euo pipefail
(($# >= 6)) && [[ $5 == -- ]] || { echo "usage: $0 SIM BUS SHIM PORT -- PROGRAM [ARGUMENT...]" >&2; exit 2; }
sim=$1 bus=$2 shim=$3 port=${4^^}
shift 5
: "${WINEPREFIX:?the Wine prefix to run in}"

work=$(mktemp -d)
link="$work/ttySIM"
dosdevice="$WINEPREFIX/dosdevices/${port,,}"
sim_pid=
end_simulator() {
    [[ -n $sim_pid ]] || return 0
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
    sim_pid=
}
trap 'end_simulator; rm -f "$dosdevice"; rm -rf "$work"' EXIT

"$sim" --bus "$bus" --link "$link" --trace "$work/trace.log" >"$work/sim.out" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do
    grep -q '^ready' "$work/sim.out" && break
    kill -0 "$sim_pid" 2>/dev/null || break
    sleep 0.05
done
grep -q '^ready' "$work/sim.out" || { echo "trovex-sim did not start:" >&2; cat "$work/sim.out" >&2; exit 1; }
# A pseudo-terminal starts at speed 0, which Wine cannot read back as a COM port's speed; a
# serial port always has one.
stty -F "$(readlink "$link")" 9600
ln -sfn "$link" "$dosdevice"

export TROVEX_TEST_PORT=$port TROVEX_TEST_LINK=$link
export TROVEX_TEST_UNPLUG="Z:${work//\//\\}\\unplug"
LD_PRELOAD=$shim "$@" &
program=$!
while kill -0 "$program" 2>/dev/null; do
    if [[ -e $work/unplug ]]; then
        end_simulator
        rm -f "$work/unplug"
    fi
    sleep 0.05
done
status=0
wait "$program" || status=$?
((status == 0)) || { echo "The simulator's frames:" >&2; cat "$work/trace.log" >&2; }
exit "$status"
