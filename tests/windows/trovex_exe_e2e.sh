#!/usr/bin/env bash
# trovex.exe under Wine beside the Linux trovex, on the same simulated demo bus: each command must
# print the same lines and end with the same status, the port's name aside (COMn on Windows, the
# simulator's link on Linux). Run under with_simulated_port.sh, which sets TROVEX_TEST_PORT and
# TROVEX_TEST_LINK. Under with_ser2net.sh too, both also go through its network ports, the one
# ser2net serves and the one that refuses.
# Usage: trovex_exe_e2e.sh LINUX_TROVEX WINE TROVEX_EXE DEMO_IMAGE
set -euo pipefail
linux=$1 wine=$2 exe=$3 image=$4
port=${TROVEX_TEST_PORT:?} link=${TROVEX_TEST_LINK:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The prefix offers the simulated port alone, as --port-folder does on Linux.
"$wine" reg delete 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' /va /f >/dev/null
"$wine" reg add 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' /v '\Device\Serial99' /d "$port" /f >/dev/null

failures=0
# compare NAME "LINUX ARGUMENTS" "WINDOWS ARGUMENTS"
compare() {
    local name=$1 status=0
    read -ra on_linux <<<"$2"
    read -ra on_windows <<<"$3"
    "$linux" "${on_linux[@]}" >"$work/linux.out" 2>"$work/linux.err" || status=$?
    echo "$status" >"$work/linux.status"
    # Linux leaves the line at a speed of its own kind (termios2's BOTHER), which Wine cannot read
    # back; a real port is always at one Wine knows.
    stty -F "$(readlink "$link")" 9600
    status=0
    "$wine" "$exe" "${on_windows[@]}" >"$work/windows.out" 2>"$work/windows.err" || status=$?
    echo "$status" >"$work/windows.status"
    # Windows ends its lines in CR LF; the Linux lines name the link where Windows names the port.
    sed -i 's/\r$//' "$work/windows.out" "$work/windows.err"
    sed -i "s|$link|$port|g" "$work/linux.out" "$work/linux.err"
    local same=1
    for part in out err status; do
        if ! diff -u --label "linux $name ($part)" --label "windows $name ($part)" \
            "$work/linux.$part" "$work/windows.$part"; then
            same=0
        fi
    done
    if ((same)); then
        echo "same: $name ($(wc -l <"$work/linux.out") lines)"
    else
        failures=$((failures + 1))
    fi
}

compare "--version" "--version" "--version"
# From the image's folder, so that both name the same file alike.
cd "$(dirname "$image")"
compare "image" "image $(basename "$image")" "image $(basename "$image")"
compare "ports" "ports --port-folder $(dirname "$link")" "ports"
compare "query --address 5" "query --address 5 --port $link" "query --address 5 --port $port"
compare "scan" "scan --port $link" "scan --port $port"

if [[ -n ${TROVEX_TEST_RFC2217:-} ]]; then
    network=$TROVEX_TEST_RFC2217 refused=${TROVEX_TEST_REFUSED:?}
    compare "query --address 5 over RFC 2217" "query --address 5 --port $network" "query --address 5 --port $network"
    compare "query --address 5, refused" "query --address 5 --port $refused" "query --address 5 --port $refused"
fi

echo "$failures command(s) printed otherwise"
((failures == 0))
