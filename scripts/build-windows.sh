#!/usr/bin/env bash
# Cross-builds the Windows programs and their tests into build-windows/ with MinGW-w64, and packs
# build-windows/trovex-<version>-windows-x64.zip: trovex-update.exe, trovex.exe, trovex-image.exe,
# README-windows.txt and the demo image. The build runs trovex-image.exe under Wine to make the demo image.
# Usage: build-windows.sh [HOST_BUILD]
#   HOST_BUILD  a Linux build of the project, whose trovex-sim serves the Windows tests'
#               simulated COM port (without it those tests are left out)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-windows"
host_build=${1:+$(cd "$1" && pwd)}

export WINEPREFIX="$build/wine-prefix" WINEDEBUG=-all
# The prefix's services outlive the program that starts them and would hold the build's output
# open: they start here, with none of it.
mkdir -p "$WINEPREFIX"
wine wineboot -i </dev/null >/dev/null 2>&1
# -O2: at -O3 MinGW's GCC 12 warns, wrongly, of copies its own string and vector headers make.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DTROVEX_BUILD_BENCH=ON \
    -DTROVEX_HOST_BUILD="$host_build"
cmake --build "$build"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
zip="$build/trovex-$version-windows-x64.zip"
rm -f "$zip"
zip -j -q "$zip" "$build/app/win32/trovex-update.exe" "$build/cli/trovex.exe" "$build/tools/trovex-image.exe" \
    "$root/packaging/README-windows.txt" "$build/app/demo.rom"
unzip -l "$zip"
