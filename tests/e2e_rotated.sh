#!/usr/bin/env bash
# End to end: phone clips carry a display rotation. Reelview shows one upright in a window of its
# displayed size (480 x 640 for a 640 x 480 clip turned a quarter), from the command line and
# handed over to the running Reelview, and keeps running.
source "$(dirname "$0")/e2e_lib.sh" "$@"

# A window of the movie's natural size centred on the 1024 x 768 screen; the first picture stays.
mkdir -p "$(dirname "$prefs")"
printf 'DISPLAY = 2\nAUTOMATICPLAY = False\n' >"$prefs"
left=$(((1024 - 480) / 2)) top=$(((768 - 640) / 2))

# upright CLIP: whether the picture area of the last screenshot is CLIP's first picture as ffmpeg
# turns it (its _upright.png), far closer to it than to that picture turned round, and around it
# the screen is black, so the picture has the displayed size. Says why not in why.
upright() {
    local clip=$1 reference=$media/${1}_upright.png same turned at r g b
    convert "$shot" -crop "480x640+$left+$top" +repage "$out/$clip-picture.png"
    # compare's status says only whether the pictures differ at all; its measure is what counts.
    same=$(compare -metric MAE "$out/$clip-picture.png" "$reference" null: 2>&1 || true)
    turned=$(convert "$reference" -rotate 180 png:- | compare -metric MAE "$out/$clip-picture.png" - null: 2>&1 || true)
    same=$(sed 's/.*(\(.*\)).*/\1/' <<<"$same")
    turned=$(sed 's/.*(\(.*\)).*/\1/' <<<"$turned")
    awk -v s="$same" -v t="$turned" 'BEGIN { exit !(s < 0.12 && t > s + 0.15) }' || {
        why="$clip is not upright: difference $same from the upright picture, $turned from it turned round ($shot)"
        return 1
    }
    for at in "$((left + 240)) $((top + 2))" "$((left + 240)) $((top + 637))" "$((left + 2)) $((top + 320))" \
        "$((left + 477)) $((top + 320))"; do
        rgb=$(pixel $at); read -r r g b <<<"$rgb"
        [ $((r + g + b)) -gt 150 ] || { why="$clip: no picture at $at inside its 480 x 640 area ($shot)"; return 1; }
    done
    for at in "$((left + 240)) $((top + 644))" "$((left - 4)) $((top + 320))" "$((left + 483)) $((top + 320))"; do
        colour_is $at black || { why="at ${at/ /,} expected black, saw $rgb ($shot)"; return 1; }
    done
}

# expect_upright CLIP: takes screenshots until CLIP shows upright; fails saying why it doesn't.
expect_upright() { shoot_until "$1" upright "$1" || fail "$why"; }

"$reelview" "$media/rotated_90.mp4" &
pid=$!
wait_window 'rotated_90.mp4'
expect_upright rotated_90
echo "e2e_rotated: a quarter-turned clip shows upright at 480 x 640"

# Handed over to the running Reelview: the other quarter turn.
"$reelview" "$media/rotated_270.mp4" || fail "second launch did not end with 0"
wait_window 'rotated_270.mp4'
kill -0 $pid || fail "reelview ended"
expect_upright rotated_270
echo "e2e_rotated: a clip handed over turned the other way shows upright too"

quit_and_check
echo "e2e_rotated: 2 passed, 0 failed"
