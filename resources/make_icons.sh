#!/usr/bin/env bash
# Renders Reelview's icon from its SVG source into a hicolor icon theme folder:
#   make_icons.sh reelview.svg OUT SIZE...
#   ->  OUT/<SIZE>x<SIZE>/apps/reelview.png for each SIZE, and OUT/scalable/apps/reelview.svg
# rsvg-convert (librsvg2-bin) draws it; ImageMagick stands in where that is missing.
set -euo pipefail
svg=$1
out=$2
sizes=("${@:3}")
[ ${#sizes[@]} -gt 0 ] || { echo "usage: $0 SVG OUT SIZE..." >&2; exit 2; }

render() { # SIZE FILE
    if command -v rsvg-convert >/dev/null; then
        rsvg-convert -w "$1" -h "$1" "$svg" -o "$2"
    elif command -v magick >/dev/null; then
        magick -background none -density 384 "$svg" -resize "$1x$1" "$2"
    else
        convert -background none -density 384 "$svg" -resize "$1x$1" "$2"
    fi
}

for size in "${sizes[@]}"; do
    mkdir -p "$out/${size}x${size}/apps"
    # Written beside, then moved: an interrupted build never leaves half a PNG to install.
    render "$size" "$out/${size}x${size}/apps/reelview.png.part"
    mv -f "$out/${size}x${size}/apps/reelview.png.part" "$out/${size}x${size}/apps/reelview.png"
done
mkdir -p "$out/scalable/apps"
cp -f "$svg" "$out/scalable/apps/reelview.svg"
