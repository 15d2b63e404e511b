#!/usr/bin/env bash
# End to end: Help > About... chosen by mouse over the full-screen movie, under a real window
# manager (openbox) and compositor (xcompmgr), as a person's desktop has them. The About window
# must appear centred and above the movie, fade in (its _NET_WM_WINDOW_OPACITY rises, and the
# movie shows through it on screen), show its three lines, close itself within 15 s, sooner
# after a click while on display, and its link must reach the browser.
#
# A listener of the test's own on the X server (e2e_xwatch) records every opacity the window
# takes, from its creation to its end, and reads the screen mid-fade the moment the fade passes
# a quarter: the script reads that record afterwards instead of racing a 1.3 s fade with
# screenshots, which a busy machine loses.
source "$(dirname "$0")/e2e_lib.sh" "$@"

xwatch=${E2E_XWATCH:?E2E_XWATCH names the X listener e2e_xwatch}
# Opacity as X11 carries it: 0 .. 0xffffffff. Level 5, the display phase: 250/255 of that.
full=4294967295
on_display=4210752250
now_ms() { date +%s%3N; }

openbox >"$out/openbox.log" 2>&1 &
wm=$!
xcompmgr >"$out/xcompmgr.log" 2>&1 &
comp=$!
watcher=
e2e_cleanup_extra='kill $wm $comp $watcher 2>/dev/null'
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for "$patience" "openbox" wm_running

# The record: every window made from now on, its opacities and its end. The mid-fade picture:
# the first time a window's opacity lies between a quarter and a half, the listener reads the
# screen at 500,369 (between the About window's first two lines, over the green bar) at once.
record=$out/xwatch.txt
"$xwatch" --grab 500 369 $((full / 4)) $((full / 2)) >"$record" 2>"$out/xwatch.err" &
watcher=$!
wait_for "$patience" "X listener" grep -qx ready "$record"

# The browser: a recorder of the addresses it is asked to open.
cat >"$out/browser.sh" <<EOF
#!/bin/sh
echo "\$@" >>"$out/browser.txt"
EOF
chmod +x "$out/browser.sh"
rm -f "$out/browser.txt"
export BROWSER=$out/browser.sh

# Reelview's debug lines of its dialogs say when an About window is on display (from then on a
# click sends it away).
export QT_LOGGING_RULES='reelview.dialogs.debug=true'
log=$out/reelview.log
"$reelview" "$media/colorbars.mp4" 2>"$log" &
pid=$!
wait_window 'colorbars.mp4'
xdotool mousemove 512 600
movie_shown() { colour_is 500 369 green; }
shoot_until movie movie_shown || fail "no colour bars on screen ($shot)"
# Stopped, the bars stay on screen and the X server has time for quick screenshots.
xdotool key ctrl+s

# about_window: the About window's id (the program's one 300 x 100 window), or nothing.
about_window() {
    local w
    for w in $(xdotool search --onlyvisible --class reelview 2>/dev/null); do
        xdotool getwindowgeometry "$w" 2>/dev/null | grep -q 'Geometry: 300x100' && { echo "$w"; return 0; }
    done
    return 1
}
about_up() { about=$(about_window); }

# The record, read: time of WINDOW's first WHAT (created, mapped, opacity, destroyed) with that
# VALUE if given; its opacities in order.
first_time() {
    awk -v w="$1" -v what="$2" -v v="${3:-}" '$2 == what && $3 == w && (v == "" || $4 == v) { print $1; exit }' "$record"
}
recorded() { [ -n "$(first_time "$@")" ]; }
opacities() { awk -v w="$1" '$2 == "opacity" && $3 == w { print $4 }' "$record"; }
# fade_out_start WINDOW: when its opacity first fell from level 5, or it ended; nothing yet if neither.
fade_out_start() {
    awk -v w="$1" -v top="$on_display" '
        $3 != w { next }
        $2 == "opacity" && $4 == top { shown = 1; next }
        shown && (($2 == "opacity" && $4 != top) || $2 == "destroyed") { print $1; exit }' "$record"
}
fading_out() { [ -n "$(fade_out_start "$1")" ]; }
# wait_display COUNT: waits until COUNT About windows have reached their display phase.
displays() { grep -c "About window on display" "$log" || true; }
reached_display() { [ "$(displays)" -ge "$1" ]; }
wait_display() { wait_for "$patience" "About window number $1 on display" reached_display "$1"; }

# choose_about: Help > About... by mouse; the bar floats over full screen and shows when the
# pointer reaches the top edge. Sets about to the window that comes.
choose_about() {
    local hx hy hw hh left
    xdotool mousemove 300 3
    find_word Help 1024x40+0+0
    read -r hx hy hw hh <<<"$found"
    xdotool mousemove $((hx + hw / 2)) $((hy + hh / 2)) click 1
    left=$((hx > 20 ? hx - 20 : 0))
    click_word About "400x300+$left+0"
    xdotool mousemove 512 600
    wait_for "$patience" "About window after Help > About..." about_up
}

# The first About: it fades in, then stays, then closes itself.
choose_about
wait_display 1
shoot display
display_shot=$shot
display_shot_at=$(now_ms)

mapfile -t samples < <(opacities "$about" | awk -v end="$on_display" '
    $1 == "none" && !seen { next }            # not yet set when the listener first looked
    { seen = 1; print } $1 == end { exit }' | uniq)
echo "e2e_about: opacity while fading in: ${samples[*]}"
echo "e2e_about: ${#samples[@]} fade-in levels recorded"
[ "${#samples[@]}" -gt 0 ] || fail "no opacity on the About window while it fades in"
printf '%s\n' "${samples[@]}" | grep -qvx '[0-9]*' && fail "the About window lost its opacity while fading in (${samples[*]})"
[ "${samples[-1]}" = "$on_display" ] || fail "the fade-in did not reach level 5 (${samples[*]})"
[ "${samples[0]}" -lt $((full / 2)) ] || fail "the About window did not start out transparent (${samples[*]})"
# 26 levels of 50 ms each: the record misses hardly any.
[ "${#samples[@]}" -ge 20 ] || fail "too few fade-in steps seen (${samples[*]})"
printf '%s\n' "${samples[@]}" | sort -n -c 2>/dev/null || fail "the opacity went down while fading in (${samples[*]})"

# On screen while it faded in: between the first two lines, over the green bar, the backdrop's
# grey once on display, the green showing through before.
read -r _ _ grabbed _ _ b_fading fade_after < <(awk '$2 == "grab"' "$record") && [ -n "$fade_after" ] ||
    fail "the About window was never photographed while fading in ($record)"
[ "$grabbed" = "$about" ] || fail "the picture mid-fade was of window $grabbed, not the About window $about"
[ "$fade_after" -lt $((full * 3 / 4)) ] || fail "the picture mid-fade came too late (opacity $fade_after)"
shot=$display_shot
rgb=$(pixel 500 369); read -r _ _ b_display <<<"$rgb"
[ "$b_display" -ge 150 ] || fail "no light backdrop on display (blue $b_display at 500,369; $shot)"
[ $((b_display - b_fading)) -ge 40 ] ||
    fail "the movie did not show through while fading in (blue $b_fading then $b_display; $record, $shot)"
echo "e2e_about: fades in, on screen too (blue $b_fading mid-fade, $b_display on display)"

# Centred on the 1024 x 768 screen, above the full-screen movie, with its three lines.
geometry=$(xwininfo -id "$about" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x "," y }')
[ "$geometry" = "362,334" ] || fail "About window at $geometry, not 362,334"
text=$(ocr "$display_shot" 300x100+362+334)
for line in "Reelview 1.0" "Developed by" "quillmere.example"; do
    grep -q "$line" <<<"$text" || fail "the About window does not show \"$line\" ($display_shot): $text"
done
echo "e2e_about: centred over the movie with its three lines"

# Gone within 15 s of being shown; still there well into its ten seconds on display, and the
# screenshot above was taken before its fade-out.
wait_for "$patience" "end of the About window" recorded "$about" destroyed
shown_at=$(first_time "$about" mapped)
[ -n "$shown_at" ] || shown_at=$(first_time "$about" created)
level5_at=$(first_time "$about" opacity "$on_display")
fade_out_at=$(fade_out_start "$about")
elapsed=$(( $(first_time "$about" destroyed) - shown_at ))
[ "$elapsed" -le 15000 ] || fail "the About window took ${elapsed} ms to close"
[ $((fade_out_at - level5_at)) -ge 5000 ] ||
    fail "the About window began to close $((fade_out_at - level5_at)) ms into its display phase"
[ "$display_shot_at" -lt "$fade_out_at" ] || fail "the screenshot on display came after the fade-out began"
kill -0 $pid || fail "reelview ended with the About window"
echo "e2e_about: closed itself ${elapsed} ms after it was shown, $((fade_out_at - level5_at)) ms on display"

# The second About: a click while on display fades it out at once, long before its ten seconds.
choose_about
wait_display 2
level5_at=$(first_time "$about" opacity "$on_display")
clicked_at=$(now_ms)
xdotool mousemove 512 369 click 1
wait_for "$patience" "end of the About window clicked on display" recorded "$about" destroyed
gone_at=$(first_time "$about" destroyed)
[ $((gone_at - level5_at)) -lt 10000 ] ||
    fail "the About window clicked on display lasted $((gone_at - level5_at)) ms on display: the click did nothing"
echo "e2e_about: a click on display closes it sooner: after $((gone_at - clicked_at)) ms"

# The third About: its link opens the maker's web site in the browser, and is no click on the
# window: the display phase goes on.
choose_about
wait_display 3
level5_at=$(first_time "$about" opacity "$on_display")
xdotool mousemove 512 414 click 1
wait_for "$patience" "address given to the browser" test -s "$out/browser.txt"
grep -qx 'http://www\.quillmere\.example/\?' "$out/browser.txt" || fail "the browser was given: $(cat "$out/browser.txt")"
# Nothing shows that the window goes on: the record is read well into its display phase.
wait_ms=$((level5_at + 5000 - $(now_ms)))
[ "$wait_ms" -le 0 ] || sleep "$(awk -v ms="$wait_ms" 'BEGIN { print ms / 1000 }')"
fade_out_at=$(fade_out_start "$about")
[ -z "$fade_out_at" ] || [ $((fade_out_at - level5_at)) -ge 5000 ] ||
    fail "the link closed the About window ($((fade_out_at - level5_at)) ms into its display phase)"
echo "e2e_about: the link opens the web site"

quit_and_check
echo "e2e_about: 1 passed, 0 failed"
