#!/usr/bin/env bash
# Installs BUILD_DIR into a fresh prefix and checks that exactly the expected files land there,
# that the icons have their sizes, that the desktop entry is valid and starts what was
# installed, that the installed programs tell their version and licence, that each has a
# manual page man shows without a complaint, and that the copyright file holds the licence.
# Usage: check_install.sh BUILD_DIR VERSION LICENSE [FURTHER_EXPECTED_FILE...]
set -euo pipefail
build=$1
version=$2
licence=$3
shift 3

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
    share/doc/trovex-update/copyright
    share/doc/trovex-update/changelog.Debian.gz
    share/lintian/overrides/trovex-update
)
for size in "${icon_sizes[@]}"; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/trovex-update.png")
done
for further in "$@"; do
    [[ -n $further ]] && expected+=("$further")
done
# Every program with its manual page, and every console program with its shell completion.
for file in "${expected[@]}"; do
    [[ $file == bin/* ]] || continue
    program=${file#bin/}
    expected+=("share/man/man1/$program.1.gz")
    if [[ $program != trovex-update ]]; then
        expected+=("share/bash-completion/completions/$program" "share/fish/vendor_completions.d/$program.fish")
    fi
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

# The version on the first line, as help2man reads it, then the copyright and the licence's name.
licence_name=$(head -n 1 "$licence")
copyright=$(grep -m 1 '^Copyright ' "$licence")
for program in "$prefix"/bin/*; do
    name=${program##*/}
    told=$("$program" --version) || fail "$name --version failed"
    [[ $(head -n 1 <<<"$told") == "$name $version" ]] || fail "$name --version begins '${told%%$'\n'*}', not '$name $version'"
    grep -qxF "$copyright" <<<"$told" || fail "$name --version lacks '$copyright'"
    grep -qF "$licence_name" <<<"$told" || fail "$name --version does not name the $licence_name"
done

# The window answers --help without a display, as help2man asks it at build time.
if [[ -x $prefix/bin/trovex-update ]]; then
    window_help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/trovex-update" --help) ||
        fail "trovex-update --help failed without a display"
    for mention in --help --version TROVEX_TRACE; do
        grep -qF -- "$mention" <<<"$window_help" || fail "trovex-update --help does not mention $mention"
    done
fi

# Each page as man shows it: its name first, and not a warning from man, as lintian asks.
# trovex's page has its own sections and examples, the window's names the trace variable.
declare -A page_mentions=(
    [trovex]="EXIT STATUS|FILES|EXAMPLES|trovex query|trovex scan|trovex update|trovex set-address|update --image door.rom --all|scan --compare site.json|--ports site.ports|--completion"
    [trovex-update]="ENVIRONMENT|TROVEX_TRACE|--version"
)
for page in "$prefix"/share/man/man1/*.1.gz; do
    name=${page##*/}
    name=${name%.1.gz}
    shown=$(MANWIDTH=80 man -l "$page" 2>/dev/null) || fail "man cannot show $name's page"
    warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [[ -z $warnings ]] || fail "man warns about $name's page: $warnings"
    grep -A1 '^NAME' <<<"$shown" | grep -Eq "^ *$name +- " || fail "$name's page does not begin with its name"
    IFS='|' read -r -a mentions <<<"${page_mentions[$name]:-}"
    for mention in "${mentions[@]}"; do
        grep -qF -- "$mention" <<<"$shown" || fail "$name's page does not show '$mention'"
    done
done

# The copyright file: Debian's machine-readable format, one stanza for every file, and the
# licence's terms as LICENSE has them, each line indented and an empty one a dot.
copyright_file="$prefix/share/doc/trovex-update/copyright"
if [[ -f $copyright_file ]]; then
    grep -qx 'Files: \*' "$copyright_file" || fail "the copyright file has no 'Files: *' stanza"
    grep -qx "Copyright: ${copyright#Copyright (c) }" "$copyright_file" || fail "the copyright file does not name '$copyright'"
    terms=$(sed -n '/^License:/,$p' "$copyright_file" | tail -n +2 | sed 's/^ //; s/^\.$//')
    [[ $terms == "$(sed -n '/^Permission/,$p' "$licence")" ]] || fail "the copyright file's terms are not LICENSE's"
fi

# Every completion script reads without a complaint in its shell: a description's quote must not
# end its quoting.
for script in "$prefix"/share/bash-completion/completions/*; do
    bash -n "$script" || fail "bash cannot read ${script#"$prefix"/}"
done
for script in "$prefix"/share/fish/vendor_completions.d/*.fish; do
    fish -n "$script" || fail "fish cannot read ${script#"$prefix"/}"
done

# trovex's bash completion as installed: what bash offers after a few typed words.
completion="$prefix/share/bash-completion/completions/trovex"
if [[ -f $completion ]]; then
    offered() {
        bash -c 'source "$1"; COMP_LINE=$2; COMP_POINT=${#COMP_LINE}; _trovex; echo "${COMPREPLY[*]}"' _ "$completion" "$1"
    }
    registered=$(bash -c 'source "$1"; complete -p trovex' _ "$completion")
    [[ $registered == "complete -F _trovex trovex" ]] || fail "the completion registers '$registered'"
    [[ $(offered "trovex up") == update ]] || fail "'trovex up' completes to '$(offered "trovex up")'"
    [[ $(offered "trovex --lang ") == "en ru" ]] || fail "'trovex --lang ' offers '$(offered "trovex --lang ")'"
    update_options=" $(offered "trovex update --") "
    for option in --image --serial --all --yes --port --lang --log --json; do
        [[ $update_options == *" $option "* ]] || fail "'trovex update --' does not offer $option: $update_options"
    done
    [[ $(offered "trovex query --port rfc") == rfc2217:// ]] || fail "'--port rfc' offers '$(offered "trovex query --port rfc")'"
fi

((failures == 0))
