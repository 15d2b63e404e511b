#!/usr/bin/env bash
# End to end: the built reelview under Xvfb with a generated colour-bar movie. A person would
# see the bars full screen; the screenshot must show them where the layout puts them. SIGTERM
# then ends Reelview with status 0 and leaves the seven-line preference file.
source "$(dirname "$0")/e2e_lib.sh" "$@"

"$reelview" "$media/colorbars.mp4" &
pid=$!
wait_window 'colorbars.mp4'
xdotool mousemove 512 600

# Full screen (the default layout), stretched over 1024 x 768: seven bars across the top two thirds.
bars=(white yellow cyan green magenta red blue)
bar_x() { echo $(( (2 * $1 + 1) * 1024 / 14 )); }
bars_shown() {
    local i
    for i in "${!bars[@]}"; do colour_is "$(bar_x "$i")" 300 "${bars[$i]}" || return 1; done
}
shoot_until fullscreen bars_shown || true
for i in "${!bars[@]}"; do
    expect_colour "$(bar_x "$i")" 300 "${bars[$i]}"
done
echo "e2e: colour bars on screen"

# The menu bar comes back when the pointer reaches the top edge; the Movie menu shows its captions.
xdotool mousemove 300 3
click_word Movie 1024x40+0+0
captions=("Play" "Reverse" "Go to beginning" "Increase rate" "Show controller")
movie_menu_shown() {
    local caption
    text=$(ocr "$shot" 600x400+0+0)
    for caption in "${captions[@]}"; do grep -q "$caption" <<<"$text" || return 1; done
}
shoot_until moviemenu movie_menu_shown || true
for caption in "${captions[@]}"; do
    grep -q "$caption" <<<"$text" || fail "the Movie menu does not show \"$caption\" ($shot)"
done
xdotool key Escape
xdotool mousemove 512 600
echo "e2e: Movie menu shows its captions"

# Ctrl+T shows the controller bar over the bottom of the picture: the white bar below the
# colour bars darkens under it, and it shows the movie's length.
read_bottom() { rgb=$(pixel 280 762); read -r red _ <<<"$rgb"; }
controller_shown() { read_bottom; [ "$red" -lt 200 ] && grep -q "0:20" <<<"$(ocr "$shot" 1024x40+0+728)"; }
controller_gone() { read_bottom; [ "$red" -ge 200 ]; }
wid=$(xdotool search --name 'colorbars.mp4' | head -1)
xdotool windowfocus --sync "$wid"   # no window manager here gives the focus
xdotool key ctrl+t
shoot_until controller controller_shown || true
read_bottom
[ "$red" -lt 200 ] || fail "no controller bar over the picture's bottom (saw $rgb at 280,762; $shot)"
grep -q "0:20" <<<"$(ocr "$shot" 1024x40+0+728)" || fail "the controller bar shows no length ($shot)"
xdotool key ctrl+t
shoot_until nocontroller controller_gone || fail "the controller bar stayed (saw $rgb at 280,762; $shot)"
echo "e2e: controller bar comes and goes"

# A second launch hands its file over and ends at once with status 0; the running Reelview
# opens it in its one window.
"$reelview" "$media/pattern_352x240.mp4" || fail "second launch did not end with 0"
until_true "$patience" window_named 'pattern_352x240.mp4' || fail "the running Reelview did not open the handed-over file"
[ "$(xdotool search --name 'colorbars.mp4' 2>/dev/null | wc -l)" = 0 ] || fail "a second window appeared"
kill -0 $pid || fail "the running reelview ended"
echo "e2e: a second launch hands its file over"

quit_and_check TERM
head -1 "$prefs" | grep -q '^APPLICATIONNAME = RLVW$' || fail "first line: $(head -1 "$prefs")"
# SIGINT and SIGHUP quit as SIGTERM does, saving the preferences.
for signal in INT HUP; do
    rm -f "$prefs"
    "$reelview" &
    pid=$!
    wait_window '^Reelview$'
    quit_and_check $signal
done
echo "e2e: SIGINT and SIGHUP quit with 0"
echo "e2e: 1 passed, 0 failed"
