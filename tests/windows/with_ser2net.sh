#!/usr/bin/env bash
# Runs a program with Debian's ser2net on 127.0.0.1 in front of the simulator's link
# (TROVEX_TEST_LINK, from with_simulated_port.sh): the program finds the server's RFC 2217 port in
# TROVEX_TEST_RFC2217, and a port on 127.0.0.1 that nothing listens on in TROVEX_TEST_REFUSED.
# Usage: with_ser2net.sh SER2NET -- PROGRAM [ARGUMENT...]
set -euo pipefail
(($# >= 3)) && [[ $2 == -- ]] || { echo "usage: $0 SER2NET -- PROGRAM [ARGUMENT...]" >&2; exit 2; }
ser2net=$1
shift 2
link=${TROVEX_TEST_LINK:?the link to the simulated bus}

work=$(mktemp -d)
ser2net_pid=
end_ser2net() {
    [[ -n $ser2net_pid ]] || return 0
    kill "$ser2net_pid" 2>/dev/null || true
    wait "$ser2net_pid" 2>/dev/null || true
}
trap 'end_ser2net; rm -rf "$work"' EXIT

# Whether something listens on 127.0.0.1:PORT, as the kernel lists the sockets: no connection is
# made, so ser2net opens no device for it.
listening() { grep -q "0100007F:$(printf %04X "$1") 00000000:0000 0A" /proc/net/tcp; }
# A port on 127.0.0.1 that no socket uses at the moment of asking.
unused_port() {
    local candidate
    while candidate=$(shuf -i 20000-60000 -n 1) && grep -q ":$(printf %04X "$candidate") " /proc/net/tcp; do :; done
    echo "$candidate"
}

port=$(unused_port)
cat >"$work/ser2net.yaml" <<YAML
%YAML 1.1
---
connection: &rfc2217
    accepter: telnet(rfc2217),tcp,127.0.0.1,$port
    connector: serialdev,$link,19200n81,local
    options:
      chardelay: false
YAML
# Wine's modem-line shim is for Wine alone.
env -u LD_PRELOAD "$ser2net" -n -u -c "$work/ser2net.yaml" -P "$work/ser2net.pid" 2>"$work/ser2net.err" &
ser2net_pid=$!
for _ in $(seq 100); do
    listening "$port" && break
    sleep 0.05
done
listening "$port" || { echo "ser2net did not listen:" >&2; cat "$work/ser2net.err" >&2; exit 1; }

export TROVEX_TEST_RFC2217="rfc2217://127.0.0.1:$port" TROVEX_TEST_REFUSED="tcp://127.0.0.1:$(unused_port)"
status=0
"$@" || status=$?
exit "$status"
