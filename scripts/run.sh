#!/usr/bin/env bash
# Builds the tool and starts it. With no USB converter attached, a simulated
# bus (trovex-sim serving sim/demo-bus.json, which the build puts beside the
# demo image its controllers are updated with) stands in at /dev/ttySIM0.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

bash "$root/scripts/install-deps.sh" run
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTROVEX_BUILD_TESTS=OFF
cmake --build "$build" --target trovex-update trovex trovex-sim demo-image

if ! compgen -G "/dev/ttyUSB*" >/dev/null && ! compgen -G "/dev/ttyACM*" >/dev/null; then
    sim_out="$build/trovex-sim.out"
    "$build/sim/trovex-sim" --bus "$build/app/demo-bus.json" --link /dev/ttySIM0 \
        --trace "$build/trovex-sim-trace.log" >"$sim_out" 2>&1 &
    sim_pid=$!
    trap 'kill "$sim_pid" 2>/dev/null || true' EXIT
    for _ in $(seq 100); do
        grep -q '^ready' "$sim_out" 2>/dev/null && break
        kill -0 "$sim_pid" 2>/dev/null || { cat "$sim_out" >&2; exit 1; }
        sleep 0.05
    done
    if ! grep -q '^ready' "$sim_out" 2>/dev/null; then
        echo "trovex-sim did not report ready within 5 s; its output:" >&2
        cat "$sim_out" >&2
        exit 1
    fi
    echo "No converter attached: simulated bus at /dev/ttySIM0 (trace: $build/trovex-sim-trace.log)"
fi

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display: starting the window on a virtual X server."
    xvfb-run -a -s "-screen 0 1024x768x24" "$build/app/trovex-update"
else
    "$build/app/trovex-update"
fi
