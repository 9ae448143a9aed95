#!/usr/bin/env bash
# Builds the .deb, trovex-update_<version>-<revision>_<arch>.deb, in the build folder and checks
# what it declares: its name and version, the runtime packages it depends on, nothing only the
# build needs, every file under /usr, and the dialout note after installing; then lintian: no
# error and no warning. Its informational tags are shown, each with why it stays where
# packaging/lintian-info-tags.txt says.
# Usage: package.sh [BUILD_DIR]   (default build-package, a Release build with Debian's hardening;
# a build folder that exists already is used as it is configured)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-package}

if [[ ! -f $build/CMakeCache.txt ]]; then
    # The flags a Debian package is built with, hardening=+all included, and its -O2 rather than
    # Release's -O3 (at which GCC 12 warns, wrongly, of copies its own string headers make). CMake
    # reads no CPPFLAGS: they go in with the compilers' own.
    buildflags() { (cd "$root" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"); }
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTROVEX_BUILD_TESTS=OFF \
        -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
        -DCMAKE_C_FLAGS="$(buildflags CPPFLAGS) $(buildflags CFLAGS)" \
        -DCMAKE_CXX_FLAGS="$(buildflags CPPFLAGS) $(buildflags CXXFLAGS)" \
        -DCMAKE_EXE_LINKER_FLAGS="$(buildflags LDFLAGS)" -DCMAKE_SHARED_LINKER_FLAGS="$(buildflags LDFLAGS)"
fi
cmake --build "$build"
(cd "$build" && cpack -G DEB >/dev/null)

# The program's version, from the first line of what it tells; the package's adds the revision
# of the changelog's latest entry.
version=$("$build/app/trovex-update" --version)
version=${version%%$'\n'*}
version=${version#trovex-update }
package_version=$(dpkg-parsechangelog -l "$root/packaging/changelog" -S Version)
deb="$build/trovex-update_${package_version}_$(dpkg --print-architecture).deb"
[[ -f $deb ]] || { echo "FAIL: cpack made no $deb" >&2; exit 1; }
dpkg-deb --info "$deb"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

[[ $(dpkg-deb --field "$deb" Package) == trovex-update ]] || fail "the package is not named trovex-update"
[[ $(dpkg-deb --field "$deb" Version) == "$version"-* ]] || fail "the package's version is not $version-REVISION"

# The names in Depends, without their version constraints.
mapfile -t depends < <(dpkg-deb --field "$deb" Depends | tr ',|' '\n\n' | sed 's/(.*)//; s/[[:space:]]//g' | sed '/^$/d')
for needed in libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins libudev1 libstdc++6 libc6; do
    printf '%s\n' "${depends[@]}" | grep -qx "$needed" || fail "Depends lacks $needed"
done
for name in "${depends[@]}"; do
    case $name in
    *-dev | cmake | ninja-build | pkg-config | build-essential | googletest | clang* | librsvg2-bin | desktop-file-utils)
        fail "Depends names $name, which only the build needs" ;;
    esac
done

outside=$(dpkg-deb --contents "$deb" | awk '{ print $6 }' | grep -v -e '^\./$' -e '^\./usr/' || true)
[[ -z $outside ]] || fail "files outside /usr: $outside"
dpkg-deb --info "$deb" postinst | grep -q dialout || fail "the post-install note does not name the dialout group"

if ! lintian_output=$(lintian --fail-on error,warning --display-info "$deb" 2>&1); then
    fail "lintian finds errors or warnings:"$'\n'"$lintian_output"
fi
# Information, not failure: what lintian notes, and why each tag stays as far as the list knows.
info_lines=$(grep '^I: ' <<<"$lintian_output" || true)
if [[ -n $info_lines ]]; then
    echo "lintian's informational tags:"
    printf '%s\n' "$info_lines"
    for tag in $(sed -n 's/^I: trovex-update: \([^ ]*\).*/\1/p' <<<"$info_lines" | sort -u); do
        why=$(awk -v tag="$tag" 'index($0, tag ": ") == 1 { print substr($0, length(tag) + 3); exit }' \
            "$root/packaging/lintian-info-tags.txt")
        echo "  $tag: ${why:-not explained in packaging/lintian-info-tags.txt}"
    done
fi

((failures == 0)) || exit 1
echo "Package: $deb"
