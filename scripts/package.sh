#!/usr/bin/env bash
# Builds the .deb, trovex-update_<version>-<revision>_<arch>.deb, in the build folder and checks
# what it declares: its name and version, the runtime packages it depends on, nothing only the
# build needs, every file under /usr, and the dialout note after installing; then lintian: no
# error, no warning, and only the informational tags packaging/lintian-info-tags.txt lists.
# Usage: package.sh [BUILD_DIR]   (default build-package, a Release build; a build folder
# that exists already is used as it is configured)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-package}

if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTROVEX_BUILD_TESTS=OFF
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
info_tags=$(sed -n 's/^I: trovex-update: \([^ ]*\).*/\1/p' <<<"$lintian_output" | sort -u)
listed_tags=$(sed -n 's/^\([a-z0-9+.-]*\): .*/\1/p' "$root/packaging/lintian-info-tags.txt" | sort -u)
unlisted=$(comm -23 <(printf '%s\n' "$info_tags") <(printf '%s\n' "$listed_tags") | sed '/^$/d')
[[ -z $unlisted ]] || fail "lintian's informational tags not in packaging/lintian-info-tags.txt: "$unlisted

((failures == 0)) || exit 1
echo "Package: $deb"
