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

# Reelview's debug lines of its dialogs say when a click has changed a preference.
export QT_LOGGING_RULES='reelview.dialogs.debug=true'
log=$out/reelview.log

start_reelview() {
    : >"$log"
    "$reelview" 2>>"$log" &
    pid=$!
    wait_window '^Reelview$'
}

prefs_window() { xdotool search --onlyvisible --name '^Preferences' 2>/dev/null | head -1; }
prefs_shown() { [ -n "$(prefs_window)" ]; }
prefs_hidden() { [ -z "$(prefs_window)" ]; }

# until_gone: waits until no Preferences window is shown; false if one still is.
until_gone() { until_true "$patience" prefs_hidden; }

# until_at LEFT TOP: waits until the content area stands there; false if it doesn't.
content_at() { [ "$(content_position)" = "$1 $2" ]; }
until_at() { until_true "$patience" content_at "$1" "$2"; }

# content_position: "LEFT TOP" of the Preferences window's content area in screen coordinates.
content_position() {
    xwininfo -id "$(prefs_window)" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x, y }'
}

# logged TEXT: waits until Reelview's log has a line with TEXT.
logged() { wait_for "$patience" "\"$1\" in Reelview's log" grep -qF "$1" "$log"; }

# Help > Preferences..., by mouse: the menu bar shows when the pointer reaches the top edge
# (full screen) or sits above the movie window (a window).
open_preferences() {
    xdotool mousemove 300 1
    xdotool mousemove 300 0
    # The bar lies along the top of the movie window (the whole screen in full screen).
    local x y w h bar
    bar=$(xwininfo -id "$(xdotool search --onlyvisible --name '^Reelview$' | head -1)" |
        awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } /Width:/ { w = $2 } END { print w "x40+" x "+" y }')
    find_word Help "$bar"
    read -r x y w h <<<"$found"
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
    click_word Preferences "440x240+$((x - 20))+$((y + h))"
    until_true "$patience" prefs_shown || fail "Help > Preferences... showed no window ($shot)"
    # Once every caption can be read, the window is up and drawn.
    shoot_until "$1-prefs" captions_readable || true
}

# Every caption can be read whole in the window's content area (nothing clipped at the fixed
# geometry); OK is read on its own, small as it is.
captions=("At movie opening" "Full screen without proportions." "Full screen with proportions."
          "Window with proportions." "Play automatically." "Automatically check for update at launch."
          "Reset the preferences at next launch.")
read_captions() {
    local left top
    read -r left top < <(content_position)
    text=$(words "$shot" 3 "320x280+$left+$top" | awk '{ printf "%s ", $5 }')
    convert "$shot" -crop "50x20+$((left + 260))+$((top + 250))" +repage -resize 400% "$shot.ok.png"
    ok=$(tesseract "$shot.ok.png" - --psm 7 2>/dev/null)
}
captions_readable() {
    local caption
    read_captions
    for caption in "${captions[@]}"; do grep -qF "$caption" <<<"$text" || return 1; done
    grep -qw OK <<<"$ok"
}
check_captions() {
    local caption
    read_captions
    for caption in "${captions[@]}"; do
        grep -qF "$caption" <<<"$text" || fail "\"$caption\" is not readable on the screen ($shot)"
    done
    grep -qw OK <<<"$ok" || fail "\"OK\" is not readable ($shot)"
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

    click_word Window "320x280+$left+$top"
    logged "display mode: 2"
    if [ -n "$wm_pid" ]; then
        # A person drags the title bar, 10 pixels above the content area, by 190, 110, at a
        # hand's pace (the pauses shape the drag; nothing waits on them).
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
    click_word Reset "320x280+$left+$top"
    logged '"ResetCheckBox" checked: true'
    kill -TERM $pid
    until_true "$patience" reelview_gone || fail "$name: SIGTERM did not end Reelview"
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
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for "$patience" "openbox" wm_running
scenario openbox

echo "e2e_prefs: 2 passed, 0 failed"
