#!/usr/bin/env bash
# End to end, with the keyboard only: in full screen F10 brings the hidden menu bar back with
# its first menu open, the arrow keys move through the menus (Help shows the desktop's Quit and
# Preferences keys), Escape closes them and the bar hides again; F10, Left, Up and Return choose
# Help > Quit, and Ctrl+Q quits too: each time with status 0 and the preference file written.
source "$(dirname "$0")/e2e_lib.sh" "$@"

# bar_shown: the picture's top band shows the bar, not the movie (its green bar in the middle).
bar_shown() {
    local r g b
    rgb=$(pixel 512 6); read -r r g b <<<"$rgb"
    ! { [ "$g" -ge 150 ] && [ "$r" -le 80 ] && [ "$b" -le 80 ]; }
}
bar_hidden() { ! bar_shown; }
# The captions that show which menu is open, read in the menus' corner of the last screenshot.
menu_text() { text=$(ocr "$shot" 700x260+0+0); }
file_menu_open() { text=$(ocr "$shot" 500x120+0+0); grep -q "Open movie" <<<"$text"; }
help_captions=("Go to the website" "About" "Preferences" "Quit" "Ctrl+Q")
help_menu_open() {
    local caption
    menu_text
    for caption in "${help_captions[@]}"; do grep -q "$caption" <<<"$text" || return 1; done
}
menus_closed() { menu_text; ! grep -q "Go to the website" <<<"$text"; }
file_menu_over_picture() { bar_shown && file_menu_open && grep -q "Movie" <<<"$(ocr "$shot" 1024x24+0+0)"; }

start() {
    "$reelview" "$@" &
    pid=$!
    wait_window "${title:-colorbars.mp4}"
    wid=$(xdotool search --name "${title:-colorbars.mp4}" | head -1)
    xdotool mousemove 512 600
    xdotool windowfocus --sync "$wid"   # no window manager here gives the focus
}

start "$media/colorbars.mp4"
# The movie fills the screen, its green bar up to the top edge: no bar over it.
shoot_until hidden bar_hidden || fail "the menu bar shows with the pointer below it ($shot)"

# F10: the bar comes back over the picture with the File menu open below it.
xdotool key F10
shoot_until f10 file_menu_over_picture || true
bar_shown || fail "F10 did not bring the menu bar back ($shot)"
file_menu_open || fail "F10 did not open the File menu ($shot): $text"
grep -q "Movie" <<<"$(ocr "$shot" 1024x24+0+0)" || fail "no menu titles in the bar ($shot)"
# The movie window's timer ticks every 100 ms and would hide a bar it had no reason to keep:
# nothing shows that ticks have passed, so this waits out a good many of them.
sleep 2
shoot f10_later
bar_shown || fail "the bar hid under the open menu ($shot)"
echo "e2e_keyboard: F10 opens the File menu over the full-screen picture"

# Left wraps round to Help, which shows the desktop's keys for Preferences and Quit.
xdotool key Left
shoot_until help help_menu_open || true
for caption in "${help_captions[@]}"; do
    grep -q "$caption" <<<"$text" || fail "the Help menu does not show \"$caption\" ($shot): $text"
done
echo "e2e_keyboard: Help shows Quit with Ctrl+Q"

# Escape closes the menus, and the timer hides the bar again.
xdotool key Escape
shoot_until escaped eval 'menus_closed && bar_hidden' || true
menus_closed || fail "Escape left the Help menu open ($shot)"
bar_hidden || fail "the bar stayed after Escape ($shot)"
# The keys are the window's again: F10 opens the first menu anew, Escape closes it.
xdotool key F10
shoot_until f10_again file_menu_open || fail "F10 after Escape did not open the File menu ($shot)"
xdotool key Escape
shoot_until escaped_again eval 'menus_closed && bar_hidden' || fail "the bar stayed after the second Escape ($shot)"
echo "e2e_keyboard: Escape closes the menus and the bar hides again"

# F10, Left, Up (from Help's first item round to its last) and Return: Help > Quit. Each key
# goes once the menu it is meant for shows.
rm -f "$prefs"
xdotool key F10
shoot_until quit_file file_menu_open || fail "F10 did not open the File menu ($shot)"
xdotool key Left
shoot_until quit_help help_menu_open || fail "Left did not open the Help menu ($shot)"
xdotool key Up Return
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
