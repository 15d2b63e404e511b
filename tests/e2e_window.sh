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
titled() { [ "$(title_of "$1")" = "\"$2\"" ]; }
# until_title WINDOW TITLE: waits until the window's title is exactly TITLE.
until_title() {
    until_true "$patience" titled "$1" "$2" || fail "the window is titled $(title_of "$1"), not \"$2\""
}
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; }
not_viewable() { ! viewable "$1"; }
# until_gone WINDOW: waits until the window is no longer shown; false if it still is.
until_gone() { until_true "$patience" not_viewable "$1"; }
# managed WINDOW: the window manager has framed it (at once where there is none).
managed() { [ -z "$wm_pid" ] || xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q ' = '; }
offers_close() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS 2>/dev/null | grep -q _NET_WM_ACTION_CLOSE; }
# first_visible NAME: sets $found to the first shown window whose title matches NAME.
first_visible() { found=$(visible_named "$1" | head -1); [ -n "$found" ]; }
# popup_lefts: the left edge of every popup shown (an open menu is one: override-redirect).
popup_lefts() {
    local id
    for id in $(xwininfo -root -children | awk '$1 ~ /^0x/ { print $1 }'); do
        xwininfo -id "$id" 2>/dev/null | awk '/Absolute upper-left X/ { x = $4 } /Map State/ { m = $3 }
            /Override Redirect State/ { o = $4 } END { if (m == "IsViewable" && o == "yes") print x }'
    done
}
# menu_open_from LEFT: a menu is open whose left edge is at LEFT or right of it.
menu_open_from() { popup_lefts | awk -v left="$1" '$1 >= left { found = 1 } END { exit !found }'; }
# bar_reads WINDOW: the window has its picture's size under a bar, and the bar reads "File".
bar_reads() {
    read -r x y w h < <(geometry_of "$1")
    bar=$((h - 200))
    [ "$bar" -gt 10 ] && grep -q "File" <<<"$(ocr "$shot" "320x${bar}+$x+$y")"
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
    wait_for "$patience" "movie window shown" first_visible '^Reelview$'
    main=$found
    wait_for "$patience" "the window framed" managed "$main"
    shoot_until "$name-display7" bar_reads "$main" || true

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
    read -r x y w h < <(geometry_of "$main")
    xdotool key F10
    until_true "$patience" menu_open_from "$x" || { shoot "$name-filemenu"; fail "$name: F10 opened no menu ($shot)"; }
    # The File menu opens at the bar's left end; Left goes round to Help, the bar's last title.
    file_left=$(popup_lefts | sort -n | head -1)
    xdotool key Left
    until_true "$patience" menu_open_from $((file_left + 100)) ||
        { shoot "$name-helpmenu"; fail "$name: Left did not go to the Help menu ($shot)"; }
    xdotool key Return
    until_true "$patience" first_visible '^Reelview$' ||
        { shoot "$name-nobox"; fail "$name: a web page no browser opened was not reported ($shot)"; }
    box=$found
    read -r x y w h < <(geometry_of "$box")
    box_names_address() { text=$(ocr "$shot" "${w}x$h+$x+$y"); grep -q "quillmere" <<<"$text"; }
    shoot_until "$name-nobrowser" box_names_address || true
    grep -q "quillmere" <<<"$text" || fail "$name: the message does not name the address ($shot): $text"
    focus "$box"
    xdotool key Return
    until_gone "$box" || fail "$name: Return did not dismiss the message"
    echo "$name: a web page no browser opens is reported with its address"

    # The Preferences window, by its key: titled "Preferences" alone.
    focus "$main"
    xdotool key ctrl+comma
    until_true "$patience" first_visible '^Preferences' || fail "$name: Ctrl+, showed no Preferences window"
    pw=$found
    until_title "$pw" Preferences
    echo "$name: the Preferences window is titled \"Preferences\""

    if [ -n "$wm_pid" ]; then
        # Alt+F4 and the close button of openbox's title bar hide it, as OK does.
        wait_for "$patience" "the Preferences window framed" managed "$pw"
        focus "$pw"
        xdotool key alt+F4
        until_gone "$pw" || { shoot "$name-altf4"; fail "$name: Alt+F4 left the Preferences window shown ($shot)"; }
        kill -0 $pid || fail "$name: Alt+F4 ended reelview"
        focus "$main"
        xdotool key ctrl+comma
        wait_for "$patience" "the Preferences window again" viewable "$pw"
        wait_for "$patience" "the Preferences window framed again" managed "$pw"
        until_true "$patience" offers_close "$pw" ||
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
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
until_true "$patience" wm_up || fail "openbox did not start"
scenario openbox

echo "e2e_window: 2 passed, 0 failed"
