#!/usr/bin/env bash
# End to end: Help > About... chosen by mouse over the full-screen movie, under a real window
# manager (openbox) and compositor (xcompmgr), as a person's desktop has them. The About window
# must appear centred and above the movie, fade in (its _NET_WM_WINDOW_OPACITY rises, and the
# movie shows through it on screen), show its three lines, close itself within 15 s, sooner
# after a click while on display, and its link must reach the browser.
source "$(dirname "$0")/e2e_lib.sh" "$@"

# Opacity as X11 carries it: 0 .. 0xffffffff. Level 5, the display phase: 250/255 of that.
full=4294967295
on_display=4210752250

openbox >"$out/openbox.log" 2>&1 &
wm=$!
xcompmgr >"$out/xcompmgr.log" 2>&1 &
comp=$!
e2e_cleanup_extra='kill $wm $comp 2>/dev/null'
for _ in $(seq 1 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"

# The browser: a recorder of the addresses it is asked to open.
cat >"$out/browser.sh" <<EOF
#!/bin/sh
echo "\$@" >>"$out/browser.txt"
EOF
chmod +x "$out/browser.sh"
rm -f "$out/browser.txt"
export BROWSER=$out/browser.sh

"$reelview" "$media/colorbars.mp4" &
pid=$!
wait_window 'colorbars.mp4'
xdotool mousemove 512 600
sleep 1.5
# Stopped, the bars stay on screen and the X server has time for quick screenshots.
xdotool key ctrl+s
sleep 0.5

# about_window: the About window's id (the program's one 300 x 100 window), or nothing.
about_window() {
    local w
    for w in $(xdotool search --onlyvisible --class reelview 2>/dev/null); do
        xdotool getwindowgeometry "$w" 2>/dev/null | grep -q 'Geometry: 300x100' && { echo "$w"; return 0; }
    done
    return 1
}
# opacity ID: the window's _NET_WM_WINDOW_OPACITY, "none" when it has none, "gone" with the window.
opacity() {
    local line
    line=$(xprop -id "$1" _NET_WM_WINDOW_OPACITY 2>/dev/null) || { echo gone; return; }
    case $line in *" = "*) echo "${line##* = }" ;; *) echo none ;; esac
}
# gone_within ID TENTHS: true when the window is destroyed within that time.
gone_within() {
    for _ in $(seq 1 "$2"); do
        xwininfo -id "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

# choose_about TAG: Help > About... by mouse; the bar floats over full screen and shows when the
# pointer reaches the top edge.
choose_about() {
    xdotool mousemove 300 3
    sleep 0.6
    shoot "bar_$1"
    convert "$shot" -crop 1024x40+0+0 +repage -resize 300% "$out/bar_$1.ocr.png"
    local hx hy hw hh ax ay aw ah
    read -r hx hy hw hh < <(tesseract "$out/bar_$1.ocr.png" - tsv 2>/dev/null |
        awk -F'\t' '$12=="Help" { print int($7/3), int($8/3), int($9/3), int($10/3); exit }') ||
        fail "no Help menu in the bar ($shot)"
    xdotool mousemove $((hx + hw / 2)) $((hy + hh / 2)) click 1
    sleep 0.8
    shoot "help_$1"
    local left=$((hx > 20 ? hx - 20 : 0))
    convert "$shot" -crop "400x300+$left+0" +repage -resize 300% "$out/help_$1.ocr.png"
    read -r ax ay aw ah < <(tesseract "$out/help_$1.ocr.png" - tsv 2>/dev/null |
        awk -F'\t' '$12 ~ /^About/ { print int($7/3), int($8/3), int($9/3), int($10/3); exit }') ||
        fail "no About... in the Help menu ($shot)"
    xdotool mousemove $((left + ax + aw / 2)) $((ay + ah / 2)) click 1
    xdotool mousemove 512 600
}

# wait_about: the About window's id once it is mapped (2 s at most).
wait_about() {
    local w
    for _ in $(seq 1 100); do
        w=$(about_window) && { echo "$w"; return 0; }
        sleep 0.02
    done
    fail "no About window after Help > About..."
}

# The first About: it fades in, then stays, then closes itself.
choose_about 1
about=$(wait_about)
shown=$(date +%s%N)
samples=()
fade_shot=
for _ in $(seq 1 150); do
    value=$(opacity "$about")
    case $value in gone | none) fail "no opacity on the About window while it fades in ($value)" ;; esac
    samples+=("$value")
    # Photograph it once while it is still less than half opaque: the movie shows through.
    if [ -z "$fade_shot" ] && [ "$value" -lt $((full / 2)) ]; then
        shoot fadein
        fade_shot=$shot
        fade_after=$(opacity "$about")
    fi
    [ "$value" = "$on_display" ] && break
    sleep 0.02
done
on_display_since=$(date +%s%N)
shoot display
display_shot=$shot
echo "e2e_about: opacity while fading in: ${samples[*]}"
[ "${samples[-1]}" = "$on_display" ] || fail "the fade-in did not reach level 5 (${samples[*]})"
[ "${samples[0]}" -lt $((full / 2)) ] || fail "the About window did not start out transparent (${samples[*]})"
distinct=$(printf '%s\n' "${samples[@]}" | uniq | wc -l)
[ "$distinct" -ge 4 ] || fail "too few fade-in steps seen (${samples[*]})"
printf '%s\n' "${samples[@]}" | sort -n -c 2>/dev/null || fail "the opacity went down while fading in (${samples[*]})"

# Still there well into its ten seconds.
sleep "$(awk -v ns=$(( $(date +%s%N) - on_display_since )) 'BEGIN { s = 5 - ns / 1e9; print (s > 0 ? s : 0) }')"
xwininfo -id "$about" >/dev/null 2>&1 || fail "the About window closed during its display phase"

# On screen while it faded in: between the first two lines, over the green bar, the backdrop's
# grey once on display, the green showing through before.
[ -n "$fade_shot" ] || fail "the About window was never photographed while fading in"
shot=$display_shot
rgb=$(pixel 500 369); read -r _ _ b_display <<<"$rgb"
[ "$b_display" -ge 150 ] || fail "no light backdrop on display (blue $b_display at 500,369; $shot)"
if [ "$fade_after" -lt $((full * 3 / 4)) ]; then
    shot=$fade_shot
    rgb=$(pixel 500 369); read -r _ _ b_fading <<<"$rgb"
    [ $((b_display - b_fading)) -ge 40 ] ||
        fail "the movie did not show through while fading in (blue $b_fading then $b_display; $shot)"
    echo "e2e_about: fades in, on screen too"
else
    echo "e2e_about: fades in (the screenshot came too late to compare: opacity $fade_after)"
fi

# Centred on the 1024 x 768 screen, above the full-screen movie, with its three lines.
geometry=$(xwininfo -id "$about" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x "," y }')
[ "$geometry" = "362,334" ] || fail "About window at $geometry, not 362,334"
text=$(ocr "$display_shot" 300x100+362+334)
for line in "Reelview 1.0" "Developed by" "quillmere.example"; do
    grep -q "$line" <<<"$text" || fail "the About window does not show \"$line\" ($display_shot): $text"
done
echo "e2e_about: centred over the movie with its three lines"

# Gone within 15 s of being shown.
gone_within "$about" 150 || fail "the About window was still there after 15 s"
elapsed=$(( ($(date +%s%N) - shown) / 1000000 ))
[ "$elapsed" -le 15000 ] || fail "the About window took ${elapsed} ms to close"
kill -0 $pid || fail "reelview ended with the About window"
echo "e2e_about: closed itself after ${elapsed} ms"

# The second About: a click while on display fades it out at once.
choose_about 2
about=$(wait_about)
shown=$(date +%s%N)
for _ in $(seq 1 150); do
    [ "$(opacity "$about")" = "$on_display" ] && break
    sleep 0.02
done
[ "$(opacity "$about")" = "$on_display" ] || fail "the second About window did not reach its display phase"
# Level 5 comes one tick before the display phase starts; a click before that changes nothing.
sleep 0.3
xdotool mousemove 512 369 click 1
gone_within "$about" 30 || fail "the About window was still there 3 s after a click on display"
echo "e2e_about: a click on display closes it sooner: after $(( ($(date +%s%N) - shown) / 1000000 )) ms"

# The third About: its link opens the maker's web site in the browser.
choose_about 3
about=$(wait_about)
xdotool mousemove 512 414 click 1
for _ in $(seq 1 50); do
    [ -s "$out/browser.txt" ] && break
    sleep 0.1
done
[ -s "$out/browser.txt" ] || fail "the link opened no browser"
grep -qx 'http://www\.quillmere\.example/\?' "$out/browser.txt" || fail "the browser was given: $(cat "$out/browser.txt")"
xwininfo -id "$about" >/dev/null 2>&1 || fail "the link closed the About window"
echo "e2e_about: the link opens the web site"

quit_and_check
echo "e2e_about: 1 passed, 0 failed"
