#!/usr/bin/env bash
# End to end, on a bare X server and under openbox: what the window system shows of Reelview's
# windows. With DISPLAY = 7 the movie window stays 320 x 200 where it was placed, its menu bar
# (and openbox's title bar) on the screen; the titles are the movie's name, "Reelview" and
# "Preferences" alone; a Help page that no browser opens is reported with its address; under
# openbox the Preferences window's close button and Alt+F4 hide it as OK does.
source "$(dirname "$0")/e2e_lib.sh" "$@"

command -v openbox >/dev/null || fail "openbox is not installed (make install-deps installs it)"
wm_pid=
e2e_cleanup_extra='[ -z "$wm_pid" ] || kill $wm_pid 2>/dev/null'
# No browser here: xdg-open finds none and says so on the standard error stream.
unset BROWSER DEFAULT_BROWSER

title_of() { xprop -id "$1" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = //p'; }
geometry_of() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
                             /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}
# frame_top WINDOW: the top of what the window manager draws around it (the window's own top
# where there is none).
frame_top() {
    local x y w h extents top=0
    read -r x y w h < <(geometry_of "$1")
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p')
    [ -n "$extents" ] && top=$(cut -d, -f3 <<<"$extents" | tr -d ' ')
    echo $((y - top))
}
visible_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; }
# until_title WINDOW TITLE: waits (10 s at most) until the window's title is exactly TITLE.
until_title() {
    for _ in $(seq 1 100); do
        [ "$(title_of "$1")" = "\"$2\"" ] && return 0
        kill -0 $pid 2>/dev/null || fail "reelview ended"
        sleep 0.1
    done
    fail "the window is titled $(title_of "$1"), not \"$2\""
}
# until_gone WINDOW: waits (3 s at most) until the window is no longer shown; false if it still is.
until_gone() {
    for _ in $(seq 1 30); do
        xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable' || return 0
        sleep 0.1
    done
    return 1
}
focus() {
    if [ -n "$wm_pid" ]; then xdotool windowactivate --sync "$1"; else xdotool windowfocus --sync "$1"; fi
}

scenario() {
    local name=$1 main x y w h bar pw box
    mkdir -p "$(dirname "$prefs")"
    printf 'DISPLAY = 7\n' >"$prefs"
    "$reelview" &
    pid=$!
    wait_window '^Reelview$'
    main=$(visible_named '^Reelview$' | head -1)
    [ -n "$main" ] || fail "$name: no movie window shown"
    sleep 1
    shoot "$name-display7"

    # Where it was placed, 320 x 200 of picture under its menu bar, all of it on the screen.
    read -r x y w h < <(geometry_of "$main")
    bar=$((h - 200))
    [ "$w" = 320 ] && [ "$bar" -gt 10 ] || fail "$name: the window is ${w}x$h, not 320 x 200 under a bar"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] || fail "$name: the window (its menu bar) stands at $x,$y, off the screen ($shot)"
    [ "$(frame_top "$main")" -ge 0 ] || fail "$name: the title bar stands at y = $(frame_top "$main") ($shot)"
    grep -q "File" <<<"$(ocr "$shot" "320x${bar}+$x+$y")" || fail "$name: no menu bar to be read at $x,$y ($shot)"
    echo "$name: with DISPLAY = 7 the window and its menu bar are on the screen at $x,$y"

    # Titles as they are: the application's name, then the movie's, with nothing added.
    until_title "$main" Reelview
    "$reelview" "$media/pattern_352x240.mp4" || fail "$name: the hand-over failed"
    until_title "$main" pattern_352x240.mp4
    echo "$name: the movie window is titled \"Reelview\", then \"pattern_352x240.mp4\""

    # Help > Go to the website..., from the keyboard: no browser opens it, and a box says so.
    focus "$main"
    xdotool key F10
    sleep 0.5
    xdotool key Left
    sleep 0.5
    xdotool key Return
    for _ in $(seq 1 100); do
        box=$(visible_named '^Reelview$' | head -1)
        [ -n "$box" ] && break
        sleep 0.1
    done
    [ -n "$box" ] || { shoot "$name-nobox"; fail "$name: a web page no browser opened was not reported ($shot)"; }
    sleep 0.5
    shoot "$name-nobrowser"
    read -r x y w h < <(geometry_of "$box")
    text=$(ocr "$shot" "${w}x$h+$x+$y")
    grep -q "quillmere" <<<"$text" || fail "$name: the message does not name the address ($shot): $text"
    focus "$box"
    xdotool key Return
    until_gone "$box" || fail "$name: Return did not dismiss the message"
    echo "$name: a web page no browser opens is reported with its address"

    # The Preferences window, by its key: titled "Preferences" alone.
    focus "$main"
    xdotool key ctrl+comma
    for _ in $(seq 1 50); do
        pw=$(visible_named '^Preferences' | head -1)
        [ -n "$pw" ] && break
        sleep 0.1
    done
    [ -n "$pw" ] || fail "$name: Ctrl+, showed no Preferences window"
    until_title "$pw" Preferences
    echo "$name: the Preferences window is titled \"Preferences\""

    if [ -n "$wm_pid" ]; then
        # Alt+F4 and the close button of openbox's title bar hide it, as OK does.
        sleep 0.5
        focus "$pw"
        xdotool key alt+F4
        until_gone "$pw" || { shoot "$name-altf4"; fail "$name: Alt+F4 left the Preferences window shown ($shot)"; }
        kill -0 $pid || fail "$name: Alt+F4 ended reelview"
        focus "$main"
        xdotool key ctrl+comma
        for _ in $(seq 1 50); do
            xwininfo -id "$pw" 2>/dev/null | grep -q 'IsViewable' && break
            sleep 0.1
        done
        sleep 0.5
        xprop -id "$pw" _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_CLOSE ||
            fail "$name: openbox offers no close for the Preferences window"
        # The close button is the title bar's last, at its right end.
        read -r x y w h < <(geometry_of "$pw")
        shoot "$name-prefs-frame"
        xdotool mousemove $((x + w - 8)) $(( ($(frame_top "$pw") + y) / 2 )) click 1
        until_gone "$pw" || { shoot "$name-closebutton"; fail "$name: the close button left the Preferences window shown ($shot)"; }
        kill -0 $pid || fail "$name: the close button ended reelview"
        echo "$name: the close button and Alt+F4 hide the Preferences window"
    fi
    quit_and_check
}

scenario bare

openbox >/dev/null 2>&1 &
wm_pid=$!
for _ in $(seq 1 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"
scenario openbox

echo "e2e_window: 2 passed, 0 failed"
