#!/usr/bin/env bash
# trovex.exe under Wine beside the Linux trovex, on the same simulated demo bus: each command must
# print the same lines and end with the same status, the port's name aside (COMn on Windows, the
# simulator's link on Linux). Run under with_simulated_port.sh, which sets TROVEX_TEST_PORT and
# TROVEX_TEST_LINK. With SER2NET, both also go through a network port: ser2net in front of the
# simulator's link, and a port on 127.0.0.1 that nothing listens on.
# Usage: trovex_exe_e2e.sh LINUX_TROVEX WINE TROVEX_EXE DEMO_IMAGE [SER2NET]
set -euo pipefail
linux=$1 wine=$2 exe=$3 image=$4 ser2net=${5:-}
port=${TROVEX_TEST_PORT:?} link=${TROVEX_TEST_LINK:?}
work=$(mktemp -d)
ser2net_pid=
end_ser2net() {
    [[ -n $ser2net_pid ]] || return 0
    kill "$ser2net_pid" 2>/dev/null || true
    wait "$ser2net_pid" 2>/dev/null || true
}
trap 'end_ser2net; rm -rf "$work"' EXIT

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

# Whether something listens on 127.0.0.1:PORT, as the kernel lists the sockets.
listening() { grep -q "0100007F:$(printf %04X "$1") 00000000:0000 0A" /proc/net/tcp; }
# A port on 127.0.0.1 that nothing listens on at the moment of asking.
unused_port() {
    local candidate
    while candidate=$(shuf -i 20000-60000 -n 1) && grep -q ":$(printf %04X "$candidate") " /proc/net/tcp; do :; done
    echo "$candidate"
}

if [[ -n $ser2net ]]; then
    telnet_port=$(unused_port)
    printf '%%YAML 1.1\n---\nconnection: &rfc2217\n    accepter: telnet(rfc2217),tcp,127.0.0.1,%s\n    connector: serialdev,%s,19200n81,local\n    options:\n      chardelay: false\n' \
        "$telnet_port" "$link" >"$work/ser2net.yaml"
    # Wine's modem-line shim is for Wine alone.
    env -u LD_PRELOAD "$ser2net" -n -u -c "$work/ser2net.yaml" -P "$work/ser2net.pid" 2>"$work/ser2net.err" &
    ser2net_pid=$!
    for _ in $(seq 100); do
        listening "$telnet_port" && break
        sleep 0.05
    done
    listening "$telnet_port" || { echo "ser2net did not listen:" >&2; cat "$work/ser2net.err" >&2; exit 1; }
    network="rfc2217://127.0.0.1:$telnet_port"
    compare "query --address 5 over RFC 2217" "query --address 5 --port $network" "query --address 5 --port $network"
    refused="tcp://127.0.0.1:$(unused_port)"
    compare "query --address 5, refused" "query --address 5 --port $refused" "query --address 5 --port $refused"
fi

echo "$failures command(s) printed otherwise"
((failures == 0))
