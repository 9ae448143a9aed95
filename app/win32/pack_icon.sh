#!/usr/bin/env bash
# Packs square PNG images into a Windows icon file, each entry in its PNG form (which Windows
# reads since Vista), for the resource compiler.
# Usage: pack_icon.sh OUTPUT.ico SIZE:IMAGE.png...
set -euo pipefail
(($# >= 2)) || { echo "usage: $0 OUTPUT.ico SIZE:IMAGE.png..." >&2; exit 2; }
output=$1
shift

byte() { printf "\\x$(printf %02x "$(($1 & 255))")"; }
word() { byte "$1"; byte "$(($1 >> 8))"; }
dword() { word "$(($1 & 65535))"; word "$(($1 >> 16))"; }

{
    word 0   # reserved
    word 1   # an icon
    word $#  # its entries
    offset=$((6 + 16 * $#))
    for entry in "$@"; do
        size=${entry%%:*} image=${entry#*:}
        length=$(stat -c %s "$image")
        byte "$((size >= 256 ? 0 : size))"  # 0 stands for 256
        byte "$((size >= 256 ? 0 : size))"
        byte 0   # no palette
        byte 0
        word 1   # colour planes
        word 32  # bits per pixel
        dword "$length"
        dword "$offset"
        offset=$((offset + length))
    done
    for entry in "$@"; do cat "${entry#*:}"; done
} >"$output"
