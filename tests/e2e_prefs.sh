#!/usr/bin/env bash
# End to end: Help > Preferences... chosen with the mouse, "Window with proportions." clicked,
# the window moved, OK, SIGTERM: the preference file holds DISPLAY = 2 and where the window's
# content area stood, and the next launch shows the window there. Run twice: on a bare X
# server (moved by the X server) and under openbox (dragged by its title bar, closed with
# Alt+F4, which only hides it).
source "$(dirname "$0")/e2e_lib.sh" "$@"

command -v openbox >/dev/null || fail "openbox is not installed (make install-deps installs it)"
wm_pid=
e2e_cleanup_extra='[ -z "$wm_pid" ] || kill $wm_pid 2>/dev/null'

start_reelview() {
    "$reelview" &
    pid=$!
    wait_window '^Reelview$'
    sleep 1
}

# words FILE SCALE [WxH+X+Y]: "x y w h word" for every word tesseract reads in FILE (or in that
# part of it) enlarged SCALE times, in screen coordinates.
words() {
    local crop=${3:-}
    local ox=0 oy=0
    if [ -n "$crop" ]; then
        ox=${crop#*+}; oy=${ox#*+}; ox=${ox%+*}
        convert "$1" -crop "$crop" +repage -resize "$((100 * $2))%" "$1.big.png"
    else
        convert "$1" -resize "$((100 * $2))%" "$1.big.png"
    fi
    tesseract "$1.big.png" - tsv 2>/dev/null |
        awk -F'\t' -v s="$2" -v ox="$ox" -v oy="$oy" \
            'NR > 1 && $12 != "" { print int($7/s) + ox, int($8/s) + oy, int($9/s), int($10/s), $12 }'
}

# find_word FILE WORD SCALE [WxH+X+Y]: "x y w h" of the first word read in FILE (or that part)
# that starts with WORD (tesseract may read "..." as "..").
find_word() {
    local found
    found=$(words "$1" "$3" "${4:-}" | awk -v word="$2" 'index($5, word) == 1 { print $1, $2, $3, $4; exit }')
    [ -n "$found" ] || fail "no \"$2\" on the screen ($1)"
    echo "$found"
}

# click_word FILE WORD SCALE [WxH+X+Y]: clicks the middle of that word.
click_word() {
    local x y w h found
    found=$(find_word "$@")
    read -r x y w h <<<"$found"
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}

prefs_window() { xdotool search --onlyvisible --name '^Preferences' 2>/dev/null | head -1; }

# until_gone: waits (3 s at most) until no Preferences window is shown; false if one still is.
until_gone() {
    for _ in $(seq 1 30); do
        [ -z "$(prefs_window)" ] && return 0
        sleep 0.1
    done
    return 1
}

# until_at LEFT TOP: waits (3 s at most) until the content area stands there; false if it doesn't.
until_at() {
    for _ in $(seq 1 30); do
        [ "$(content_position)" = "$1 $2" ] && return 0
        sleep 0.1
    done
    return 1
}

# content_position: "LEFT TOP" of the Preferences window's content area in screen coordinates.
content_position() {
    xwininfo -id "$(prefs_window)" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x, y }'
}

# Help > Preferences..., by mouse: the menu bar shows when the pointer reaches the top edge
# (full screen) or sits above the movie window (a window).
open_preferences() {
    xdotool mousemove 300 1
    sleep 0.3
    xdotool mousemove 300 0
    sleep 0.6
    shoot "$1-bar"
    # The bar lies along the top of the movie window (the whole screen in full screen).
    local x y w h found bar
    bar=$(xwininfo -id "$(xdotool search --onlyvisible --name '^Reelview$' | head -1)" |
        awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } /Width:/ { w = $2 } END { print w "x40+" x "+" y }')
    found=$(find_word "$shot" Help 3 "$bar")
    read -r x y w h <<<"$found"
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
    sleep 0.8
    shoot "$1-help"
    click_word "$shot" Preferences 3 "440x240+$((x - 20))+$((y + h))"
    for _ in $(seq 1 50); do
        [ -n "$(prefs_window)" ] && break
        sleep 0.1
    done
    [ -n "$(prefs_window)" ] || fail "Help > Preferences... showed no window ($shot)"
    sleep 0.8
    shoot "$1-prefs"
}

# Every caption can be read whole in the window's content area (nothing clipped at the fixed
# geometry); OK is read on its own, small as it is.
check_captions() {
    local text left top
    read -r left top < <(content_position)
    text=$(words "$shot" 3 "320x280+$left+$top" | awk '{ printf "%s ", $5 }')
    for caption in "At movie opening" "Full screen without proportions." "Full screen with proportions." \
                   "Window with proportions." "Play automatically." "Automatically check for update at launch." \
                   "Reset the preferences at next launch."; do
        grep -qF "$caption" <<<"$text" || fail "\"$caption\" is not readable on the screen ($shot)"
    done
    convert "$shot" -crop "50x20+$((left + 260))+$((top + 250))" +repage -resize 400% "$shot.ok.png"
    tesseract "$shot.ok.png" - --psm 7 2>/dev/null | grep -qw OK || fail "\"OK\" is not readable ($shot)"
}

stored() { awk -F' = ' -v key="$1" '$1 == key { print $2 }' "$prefs"; }

scenario() {
    local name=$1
    rm -f "$prefs"
    # Shown and hidden but never moved: no position is stored, whatever the window manager did
    # while mapping the window.
    start_reelview
    open_preferences "$name-unmoved"
    xdotool mousemove 637 504 click 1
    until_gone || fail "$name: OK left the window shown"
    quit_and_check
    [ "$(stored PREFERENCESWINDOWLEFT) $(stored PREFERENCESWINDOWTOP)" = "-1 -1" ] ||
        fail "$name: an unmoved window stored $(stored PREFERENCESWINDOWLEFT),$(stored PREFERENCESWINDOWTOP)"

    start_reelview
    open_preferences "$name-first"
    check_captions
    read -r left top < <(content_position)
    # No stored position: centred on the screen.
    [ "$left $top" = "352 244" ] || fail "$name: the window stands at $left,$top, not centred at 352,244"

    click_word "$shot" Window 3 "320x280+$left+$top"
    sleep 0.3
    if [ -n "$wm_pid" ]; then
        # A person drags the title bar, 10 pixels above the content area, by 190, 110.
        xdotool mousemove $((left + 100)) $((top - 10)) mousedown 1
        sleep 0.2
        xdotool mousemove $((left + 110)) $((top)) sleep 0.1 mousemove $((left + 200)) $((top + 50)) \
            sleep 0.1 mousemove $((left + 290)) $((top + 100))
        sleep 0.2
        xdotool mouseup 1
    else
        xdotool windowmove "$(prefs_window)" 542 354
    fi
    until_at 542 354 || fail "$name: the window did not move to 542,354 (it stands at $(content_position))"
    left=542 top=354

    if [ -n "$wm_pid" ]; then
        # The window manager's close request hides the window and keeps it.
        xdotool windowactivate --sync "$(prefs_window)"
        xdotool key alt+F4
        until_gone || { shoot "$name-closed"; fail "$name: Alt+F4 left the window shown ($shot)"; }
        kill -0 $pid || fail "$name: Alt+F4 ended reelview"
        open_preferences "$name-again"
        until_at 542 354 || fail "$name: after Alt+F4 the window came back at $(content_position)"
    fi

    shoot "$name-moved"
    xdotool mousemove $((left + 285)) $((top + 260)) click 1
    until_gone || fail "$name: OK left the window shown"
    quit_and_check
    [ "$(stored DISPLAY)" = 2 ] || fail "$name: DISPLAY is $(stored DISPLAY), not 2"
    [ "$(stored PREFERENCESWINDOWLEFT) $(stored PREFERENCESWINDOWTOP)" = "542 354" ] ||
        fail "$name: stored position $(stored PREFERENCESWINDOWLEFT),$(stored PREFERENCESWINDOWTOP), not 542,354"
    echo "$name: DISPLAY 2 and the moved window's position saved"

    # The next launch opens the movie window as a window and the Preferences window where it was.
    start_reelview
    open_preferences "$name-next"
    until_at 542 354 || fail "$name: the next launch shows the window at $(content_position), not 542,354"
    left=542 top=354
    # A reset request deletes the file at quit instead of writing it.
    click_word "$shot" Reset 3 "320x280+$left+$top"
    sleep 0.3
    kill -TERM $pid
    local status=0
    wait $pid || status=$?
    pid=
    [ "$status" = 0 ] || fail "$name: exit status $status"
    [ ! -e "$prefs" ] || fail "$name: the reset left the preference file: $(cat "$prefs")"
    echo "$name: the next launch shows the window where it was; a reset deletes the file"
}

scenario bare

openbox >/dev/null 2>&1 &
wm_pid=$!
sleep 1
scenario openbox

echo "e2e_prefs: 2 passed, 0 failed"
