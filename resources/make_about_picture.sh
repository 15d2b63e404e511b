#!/usr/bin/env bash
# Makes AboutWindowMetalPicture.png, the About window's 300 x 100 backdrop: light brushed metal
# (seeded noise smeared sideways), a soft sheen across the middle and a thin bevel, since the
# window has no frame of its own. Kept light so the black and the blue (#0000FF) lines on it
# stay readable. Needs ImageMagick; the fixed seed gives the same picture on the same version.
#   bash resources/make_about_picture.sh [OUTPUT]   (default: beside this script)
set -euo pipefail
out=${1:-$(dirname "$0")/AboutWindowMetalPicture.png}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Grain: grey noise streaked horizontally, wider than the picture so the blur's ends are cut off.
convert -size 420x100 xc:gray50 -seed 1014 -attenuate 1.6 +noise Uniform -colorspace Gray \
        -motion-blur 0x40+0 -crop 300x100+60+0 +repage \
        -auto-level -level 0%,100% +level 80%,94% "$work/grain.png"
# Sheen: a little brighter across the middle band, darker toward top and bottom.
convert -size 300x50 gradient:gray88-gray100 \( -size 300x50 gradient:gray100-gray90 \) -append "$work/sheen.png"
convert "$work/grain.png" "$work/sheen.png" -compose Multiply -composite "$work/metal.png"
# Bevel: light top and left edge, dark bottom and right edge.
convert "$work/metal.png" \
        -fill 'gray98' -draw 'line 0,0 299,0' -draw 'line 0,0 0,99' \
        -fill 'gray45' -draw 'line 0,99 299,99' -draw 'line 299,0 299,99' \
        -fill 'gray88' -draw 'line 1,1 298,1' -draw 'line 1,1 1,98' \
        -fill 'gray62' -draw 'line 1,98 298,98' -draw 'line 298,1 298,98' \
        -depth 8 -strip -define png:exclude-chunks=date,time "$out"
echo "$out"
