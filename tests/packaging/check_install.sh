#!/usr/bin/env bash
# Installs BUILD_DIR into a fresh prefix and checks that exactly the expected files land there,
# that the icons have their sizes, that the desktop entry is valid and starts what was
# installed, and that the installed programs tell their version.
# Usage: check_install.sh BUILD_DIR VERSION [FURTHER_EXPECTED_FILE...]
set -euo pipefail
build=$1
version=$2
shift 2

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

icon_sizes=(16 22 24 32 48 64 128 256)
expected=(
    bin/trovex-update
    bin/trovex-sim
    share/trovex/demo-bus.json
    share/trovex/70-trovex-k640.rules
    share/applications/trovex-update.desktop
    share/icons/hicolor/scalable/apps/trovex-update.svg
)
for size in "${icon_sizes[@]}"; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/trovex-update.png")
done
for further in "$@"; do
    [[ -n $further ]] && expected+=("$further")
done

installed=$(cd "$prefix" && find . ! -type d | sed 's|^\./||' | sort)
if ! difference=$(diff <(printf '%s\n' "${expected[@]}" | sort) <(printf '%s\n' "$installed")); then
    fail "installed files differ from the expected ones (< missing, > not expected):"$'\n'"$difference"
fi
for program in "$prefix"/bin/*; do
    [[ -x $program ]] || fail "bin/${program##*/} is not executable"
done

# A PNG's width and height are the big-endian words at bytes 16 and 20.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216 + $2*65536 + $3*256 + $4 "x" $5*16777216 + $6*65536 + $7*256 + $8 }'
}
for size in "${icon_sizes[@]}"; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/trovex-update.png"
    [[ -f $icon ]] || continue
    actual=$(png_size "$icon")
    [[ $actual == "${size}x${size}" ]] || fail "the ${size}x${size} icon is $actual"
done

entry="$prefix/share/applications/trovex-update.desktop"
if [[ -f $entry ]]; then
    "${DESKTOP_FILE_VALIDATE:-desktop-file-validate}" "$entry" || fail "desktop-file-validate refuses the desktop entry"
    exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    [[ -x $prefix/bin/$exec_program ]] || fail "the desktop entry starts '$exec_program', which is not in bin/"
    icon_name=$(sed -n 's/^Icon=//p' "$entry")
    [[ -f $prefix/share/icons/hicolor/scalable/apps/$icon_name.svg ]] ||
        fail "the desktop entry's icon '$icon_name' is not installed"
fi

for program in trovex-update trovex; do
    [[ -x $prefix/bin/$program ]] || continue
    told=$("$prefix/bin/$program" --version) || fail "$program --version failed"
    [[ $told == "$program $version" ]] || fail "$program --version says '$told', not '$program $version'"
done

((failures == 0))
