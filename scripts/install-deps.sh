#!/usr/bin/env bash
# Installs what a step needs on Debian 12 (run as root).
# Usage: install-deps.sh run|test
#   run   building and running the Linux programs (scripts/run.sh)
#   test  everything scripts/test.sh uses besides: GoogleTest, clang for the sanitizers and the
#         fuzzers, ser2net, fish for the completion scripts, the .deb's checks, the Windows cross
#         build with Wine for its tests, and headless Chromium with Selenium for the page's browser test
set -euo pipefail

run_packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev libgl-dev qt6-translations-l10n
    libudev-dev nlohmann-json3-dev libcli11-dev libboost-dev
    xvfb xauth
    fonts-dejavu-core fonts-liberation
    librsvg2-bin help2man
)
test_packages=(
    "${run_packages[@]}"
    dpkg-dev
    googletest libgtest-dev libgmock-dev
    clang libclang-rt-dev
    ser2net
    fish
    desktop-file-utils man-db lintian
    g++-mingw-w64-x86-64-posix wine wine64 zip unzip
    chromium chromium-driver python3 python3-selenium
)

case "${1:-}" in
    run) packages=("${run_packages[@]}") ;;
    test) packages=("${test_packages[@]}") ;;
    *)
        echo "usage: $0 run|test" >&2
        exit 2
        ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
