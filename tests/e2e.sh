#!/usr/bin/env bash
# End to end: the built reelview under Xvfb with a generated colour-bar movie. A person would
# see the bars full screen; the screenshot must show them where the layout puts them. SIGTERM
# then ends Reelview with status 0 and leaves the seven-line preference file.
source "$(dirname "$0")/e2e_lib.sh" "$@"

"$reelview" "$media/colorbars.mp4" &
pid=$!

# Wait for the window and a few decoded frames.
for _ in $(seq 1 100); do
    xdotool search --name 'colorbars.mp4' >/dev/null 2>&1 && break
    kill -0 $pid 2>/dev/null || fail "reelview ended early"
    sleep 0.1
done
xdotool search --name 'colorbars.mp4' >/dev/null || fail "no window titled colorbars.mp4"
xdotool mousemove 512 600
sleep 2

# Full screen (the default layout), stretched over 1024 x 768: seven bars across the top two thirds.
shoot fullscreen
bars=(white yellow cyan green magenta red blue)
for i in "${!bars[@]}"; do
    expect_colour $(( (2 * i + 1) * 1024 / 14 )) 300 "${bars[$i]}"
done
echo "e2e: colour bars on screen"

# The menu bar comes back when the pointer reaches the top edge; the Movie menu shows its captions.
xdotool mousemove 300 3
sleep 0.6
shoot menubar
convert "$shot" -crop 1024x40+0+0 +repage -resize 300% "$out/bar.png"
read -r mx my mw mh < <(tesseract "$out/bar.png" - tsv 2>/dev/null |
    awk -F'\t' '$12=="Movie" { print int($7/3), int($8/3), int($9/3), int($10/3); exit }') ||
    fail "no Movie menu in the bar ($shot)"
xdotool mousemove $((mx + mw / 2)) $((my + mh / 2)) click 1
sleep 0.8
shoot moviemenu
text=$(ocr "$shot" 600x400+0+0)
for caption in "Play" "Reverse" "Go to beginning" "Increase rate" "Show controller"; do
    grep -q "$caption" <<<"$text" || fail "the Movie menu does not show \"$caption\" ($shot)"
done
xdotool key Escape
xdotool mousemove 512 600
echo "e2e: Movie menu shows its captions"

# Ctrl+T shows the controller bar over the bottom of the picture: the white bar below the
# colour bars darkens under it, and it shows the movie's length.
wid=$(xdotool search --name 'colorbars.mp4' | head -1)
xdotool windowfocus --sync "$wid"   # no window manager here gives the focus
xdotool key ctrl+t
sleep 1
shoot controller
rgb=$(pixel 280 762); read -r r g b <<<"$rgb"
[ "$r" -lt 200 ] || fail "no controller bar over the picture's bottom (saw $rgb at 280,762; $shot)"
grep -q "0:20" <<<"$(ocr "$shot" 1024x40+0+728)" || fail "the controller bar shows no length ($shot)"
xdotool key ctrl+t
sleep 0.5
shoot nocontroller
rgb=$(pixel 280 762); read -r r g b <<<"$rgb"
[ "$r" -ge 200 ] || fail "the controller bar stayed (saw $rgb at 280,762; $shot)"
echo "e2e: controller bar comes and goes"

# A second launch hands its file over and ends at once with status 0; the running Reelview
# opens it in its one window.
"$reelview" "$media/pattern_352x240.mp4" || fail "second launch did not end with 0"
for _ in $(seq 1 50); do
    xdotool search --name 'pattern_352x240.mp4' >/dev/null 2>&1 && break
    sleep 0.1
done
xdotool search --name 'pattern_352x240.mp4' >/dev/null || fail "the running Reelview did not open the handed-over file"
[ "$(xdotool search --name 'colorbars.mp4' 2>/dev/null | wc -l)" = 0 ] || fail "a second window appeared"
kill -0 $pid || fail "the running reelview ended"
echo "e2e: a second launch hands its file over"

kill -TERM $pid
status=0
wait $pid || status=$?
[ "$status" = 0 ] || fail "exit status $status after SIGTERM"

[ -f "$prefs" ] || fail "no preference file"
[ "$(wc -l <"$prefs")" = 7 ] || fail "preference file has not seven lines: $(cat "$prefs")"
head -1 "$prefs" | grep -q '^APPLICATIONNAME = RLVW$' || fail "first line: $(head -1 "$prefs")"
# SIGINT and SIGHUP quit as SIGTERM does, saving the preferences.
for signal in INT HUP; do
    rm -f "$prefs"
    "$reelview" &
    pid=$!
    for _ in $(seq 1 100); do
        xdotool search --name '^Reelview$' >/dev/null 2>&1 && break
        sleep 0.1
    done
    kill -$signal $pid
    status=0
    wait $pid || status=$?
    [ "$status" = 0 ] || fail "exit status $status after SIG$signal"
    [ "$(wc -l <"$prefs")" = 7 ] || fail "no preference file after SIG$signal"
done
echo "e2e: SIGINT and SIGHUP quit with 0"
echo "e2e: 1 passed, 0 failed"
