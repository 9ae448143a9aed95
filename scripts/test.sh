#!/usr/bin/env bash
# Builds and runs the whole test suite: the regular build, the .deb as the README has a user build
# it (scripts/package.sh on its own Release build) with lintian, the Windows build with its tests
# under Wine and its zip, the same suite under AddressSanitizer and UndefinedBehaviorSanitizer, the
# console's unit tests under ThreadSanitizer, and a short run of each fuzz target.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fuzz_seconds=${TROVEX_FUZZ_SECONDS:-30}

bash "$root/scripts/install-deps.sh" test
export QT_QPA_PLATFORM=offscreen

echo "== Regular build"
cmake -S "$root" -B "$root/build-test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTROVEX_BUILD_BENCH=ON
cmake --build "$root/build-test"
ctest --test-dir "$root/build-test" --output-on-failure -j2

echo "== The .deb as a user builds it, and lintian on it"
# Its own Release build with Debian's hardening, in build-package, where the README's Install has
# it: the path a user takes is the one checked.
bash "$root/scripts/package.sh"

echo "== The Windows build, its tests under Wine and its zip"
# Its simulated COM ports are served by the regular build's trovex-sim, beside which the Linux
# trovex prints what trovex.exe must print.
(
    export WINEPREFIX="$root/build-windows/wine-prefix" WINEDEBUG=-all
    mkdir -p "$WINEPREFIX"
    wineserver -p </dev/null >/dev/null 2>&1
    trap 'wineserver -k 2>/dev/null || true' EXIT
    bash "$root/scripts/build-windows.sh" "$root/build-test"
    ctest --test-dir "$root/build-windows" --output-on-failure -j2
)

echo "== Sanitizer build"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTROVEX_SANITIZE=ON
cmake --build "$root/build-asan"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS=suppressions="$root/tests/lsan.supp" \
    ctest --test-dir "$root/build-asan" --output-on-failure -j2

echo "== ThreadSanitizer build of the console tests"
# Only the console's unit tests, where the buses' threads meet: the whole suite would not fit.
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTROVEX_SANITIZE=thread
cmake --build "$root/build-tsan" --target trovex_cli_tests
# ThreadSanitizer holds back a raised signal to a point of its own, so the order in which raise()d
# signals reach the handler is not the test's; that test runs in the other builds.
TSAN_OPTIONS=halt_on_error=1 "$root/build-tsan/tests/cli/trovex_cli_tests" \
    --gtest_filter=-Interrupt.FirstStopSignalRequestsTheStopAndAnnouncesItOnce

echo "== Fuzzing for ${fuzz_seconds}s"
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTROVEX_BUILD_TESTS=OFF -DTROVEX_BUILD_FUZZ=ON
# Each target with its seed corpus; the time is shared out evenly.
fuzzers=(unpack_fuzzer:corpus image_fuzzer:image_corpus transfer_fuzzer:transfer_corpus
    loader_conversation_fuzzer:loader_conversation_corpus telnet_fuzzer:telnet_corpus)
cmake --build "$root/build-fuzz" --target "${fuzzers[@]%%:*}"
per_fuzzer=$((fuzz_seconds / ${#fuzzers[@]} > 0 ? fuzz_seconds / ${#fuzzers[@]} : 1))
artifacts="$root/build-fuzz/fuzz-artifacts"
mkdir -p "$artifacts"
echo "Inputs that crash a fuzz target are kept in $artifacts"
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
for fuzzer in "${fuzzers[@]}"; do
    name=${fuzzer%%:*}
    echo "-- $name for ${per_fuzzer}s"
    rm -rf "${corpus:?}"/*
    cp "$root/tests/fuzz/${fuzzer#*:}"/* "$corpus"/
    "$root/build-fuzz/tests/fuzz/$name" -max_total_time="$per_fuzzer" -artifact_prefix="$artifacts/$name-" "$corpus"
done
