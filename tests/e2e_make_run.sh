#!/usr/bin/env bash
# End to end: `make run MOVIE=...` opens exactly the one file named, however odd its name: blanks,
# quotes, a dollar sign, a leading dash. (The build is up to date: make only starts the player.)
# Run from the movie's folder with the source tree's Makefile, so the name is given as a person
# in that folder would give it.
#   E2E_SOURCE_DIR names the source tree whose Makefile is tried.
source "$(dirname "$0")/e2e_lib.sh" "$@"

source_dir=${E2E_SOURCE_DIR:?E2E_SOURCE_DIR names the source tree}
build=$(dirname "$reelview")
work=$(mktemp -d)
e2e_cleanup_extra='rm -rf "$work"'

# The player's windows while make runs it: its movie window, and a box if a name went wrong.
player_windows() { xdotool search --onlyvisible --class reelview 2>/dev/null || true; }
one_window_titled() {
    local w
    w=$(player_windows)
    [ "$(wc -l <<<"$w")" = 1 ] && [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ]
}

for name in "a name with spaces.mp4" "it's \"quoted\", \$HOME and \`this\`.mp4" "-starts with a dash.mp4"; do
    cp "$media/pattern_352x240.mp4" "$work/$name"
    (cd "$work" && exec make -s -f "$source_dir/Makefile" run BUILD="$build" MOVIE="$name") &
    pid=$!
    wait_for "$patience" "one window showing \"$name\"" one_window_titled "$name"
    kill -TERM "$(xdotool getwindowpid "$(player_windows)")"
    until_true "$patience" reelview_gone || fail "make run did not end after the player did"
    status=0
    wait $pid || status=$?
    pid=
    [ "$status" = 0 ] || fail "make run MOVIE=\"$name\" ended with $status"
    echo "$e2e_name: make run opens \"$name\""
done
echo "$e2e_name: 1 passed, 0 failed"
