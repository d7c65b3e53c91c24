#!/usr/bin/env bash
# Draws the program's icon from the maker's transfer mark (mark.sh): one .ico file holding the mark
# at each size asked for, each at 32 bits with alpha, 8 bits and 4 bits per pixel (write_ico.py).
# The build embeds res/icon/setup.ico as resource "ICON" 140; it is committed, so the build needs
# no drawing tools.
#
# Usage: res/art/make_icon.sh [OUTPUT.ico [SIZE...]]   (default: res/icon/setup.ico 48 32 16)
# Needs: imagemagick.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../icon/setup.ico}
[ $# -gt 0 ] && shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(48 32 16)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

S=1
source "$here/mark.sh"
# Drawn once at 192 pixels (24 units of 8) and averaged down to each size, so every size keeps
# the mark's proportions.
mark "$tmp/mark.png" 192
images=()
for size in "${sizes[@]}"; do
  convert "$tmp/mark.png" -filter box -resize "${size}x${size}" -depth 8 "RGBA:$tmp/$size.rgba"
  images+=("$size:$tmp/$size.rgba")
done
mkdir -p "$(dirname "$out")"
python3 "$here/write_ico.py" "$out" "${images[@]}"
