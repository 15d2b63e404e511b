#!/usr/bin/env bash
# End to end, with the keyboard only: in full screen F10 brings the hidden menu bar back with
# its first menu open, the arrow keys move through the menus (Help shows the desktop's Quit and
# Preferences keys), Escape closes them and the bar hides again; F10, Left, Up and Return choose
# Help > Quit, and Ctrl+Q quits too: each time with status 0 and the preference file written.
source "$(dirname "$0")/e2e_lib.sh" "$@"

# bar_shown: the picture's top band shows the bar, not the movie (its green bar in the middle).
bar_shown() {
    local rgb r g b
    rgb=$(pixel 512 6); read -r r g b <<<"$rgb"
    ! { [ "$g" -ge 150 ] && [ "$r" -le 80 ] && [ "$b" -le 80 ]; }
}

start() {
    "$reelview" "$@" &
    pid=$!
    wait_window "${title:-colorbars.mp4}"
    wid=$(xdotool search --name "${title:-colorbars.mp4}" | head -1)
    xdotool mousemove 512 600
    xdotool windowfocus --sync "$wid"   # no window manager here gives the focus
    sleep 1.5
}

start "$media/colorbars.mp4"
shoot hidden
bar_shown && fail "the menu bar shows with the pointer below it ($shot)"

# F10: the bar comes back over the picture with the File menu open below it.
xdotool key F10
sleep 0.5
shoot f10
bar_shown || fail "F10 did not bring the menu bar back ($shot)"
text=$(ocr "$shot" 500x120+0+0)
grep -q "Open movie" <<<"$text" || fail "F10 did not open the File menu ($shot): $text"
grep -q "Movie" <<<"$(ocr "$shot" 1024x24+0+0)" || fail "no menu titles in the bar ($shot)"
# The movie window's timer ticks every 100 ms; the bar stays while the menu is open.
sleep 1
shoot f10_later
bar_shown || fail "the bar hid under the open menu ($shot)"
echo "e2e_keyboard: F10 opens the File menu over the full-screen picture"

# Left wraps round to Help, which shows the desktop's keys for Preferences and Quit.
xdotool key Left
sleep 0.5
shoot help
text=$(ocr "$shot" 700x260+0+0)
for caption in "Go to the website" "About" "Preferences" "Quit" "Ctrl+Q"; do
    grep -q "$caption" <<<"$text" || fail "the Help menu does not show \"$caption\" ($shot): $text"
done
echo "e2e_keyboard: Help shows Quit with Ctrl+Q"

# Escape closes the menus, and the timer hides the bar again.
xdotool key Escape
sleep 0.8
shoot escaped
grep -q "Go to the website" <<<"$(ocr "$shot" 700x260+0+0)" && fail "Escape left the Help menu open ($shot)"
bar_shown && fail "the bar stayed after Escape ($shot)"
# The keys are the window's again: F10 opens the first menu anew, Escape closes it.
xdotool key F10
sleep 0.5
shoot f10_again
grep -q "Open movie" <<<"$(ocr "$shot" 500x120+0+0)" || fail "F10 after Escape did not open the File menu ($shot)"
xdotool key Escape
sleep 0.8
shoot escaped_again
bar_shown && fail "the bar stayed after the second Escape ($shot)"
echo "e2e_keyboard: Escape closes the menus and the bar hides again"

# F10, Left, Up (from Help's first item round to its last) and Return: Help > Quit.
rm -f "$prefs"
xdotool key F10
sleep 0.3
xdotool key Left
sleep 0.3
xdotool key Up
sleep 0.3
shoot quit_selected
xdotool key Return
ended_with_zero "Help > Quit from the keyboard"
echo "e2e_keyboard: F10, Left, Up, Return quit with 0"

# Ctrl+Q, in a window this time (display mode 2).
sed -i 's/^DISPLAY = .*/DISPLAY = 2/' "$prefs"
grep -q '^DISPLAY = 2$' "$prefs" || fail "no DISPLAY line to set: $(cat "$prefs")"
title='^Reelview$' start
shoot window
rm -f "$prefs"
xdotool key ctrl+q
ended_with_zero "Ctrl+Q"
grep -q '^DISPLAY = 2$' "$prefs" || fail "the display mode was not kept: $(cat "$prefs")"
echo "e2e_keyboard: Ctrl+Q quits with 0"
echo "e2e_keyboard: 1 passed, 0 failed"
