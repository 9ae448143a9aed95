#!/usr/bin/env bash
# Installs what building, running and testing need on Debian 12 (run as root): the Windows
# cross build and Wine, which runs its tests, included.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config dpkg-dev
    qt6-base-dev libgl-dev qt6-translations-l10n
    libudev-dev nlohmann-json3-dev libcli11-dev
    googletest libgtest-dev libgmock-dev
    clang libclang-rt-dev
    xvfb xauth
    ser2net
    fonts-dejavu-core fonts-liberation
    librsvg2-bin desktop-file-utils
    help2man man-db lintian
    g++-mingw-w64-x86-64-posix wine wine64 zip unzip
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
