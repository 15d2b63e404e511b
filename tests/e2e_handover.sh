#!/usr/bin/env bash
# End to end: hostile hand-overs against a running Reelview, as a busy desktop or a careless
# script would send them. Each failing file shows its message; the messages come one at a time
# (never one inside another), Return dismisses each, and Reelview keeps answering. Then: quitting
# while a message is up still saves the preferences; two launches at the same instant make one
# Reelview; a system quit with a preference file that can't be written ends at once.
source "$(dirname "$0")/e2e_lib.sh" "$@"

work=$(mktemp -d)
e2e_cleanup_extra='rm -rf "$work"'
movie=$media/pattern_352x240.mp4

# The visible top-level windows of the running Reelview: its movie window and any message box.
windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort -u || true; }
boxes() { windows | grep -vx "$main" || true; }
alive() { kill -0 "$pid" 2>/dev/null || fail "reelview ended ($1)"; }
# Never more than the movie window and one box may be up.
one_box_at_most() {
    local n; n=$(windows | wc -l)
    [ "$n" -le 2 ] || fail "$n windows up at once: messages stacked inside each other"
}

# title_of WINDOW: its name as the X server holds it (bytes, newlines and all)
title_of() { xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = //p'; }

# wait_main: waits until the movie window is up and sets main to it.
main_up() { main=$(windows); [ -n "$main" ]; }
wait_main() {
    wait_for "$patience" "movie window" main_up
    [ "$(wc -l <<<"$main")" = 1 ] || fail "more than one window at launch"
}

# wait_box WHAT: waits until a message box is up and prints its id.
box_up() { one_box_at_most; box=$(boxes | head -1); [ -n "$box" ]; }
wait_box() {
    wait_for "$patience" "message box ($1)" box_up
    echo "$box"
}

# dismiss BOX: presses Return on the box; it must go.
box_gone() { ! windows | grep -qx "$1"; }
dismiss() {
    timeout "$patience" xdotool windowfocus --sync "$1" 2>/dev/null || true
    xdotool key --clearmodifiers Return
    until_true "$patience" box_gone "$1" || fail "Return did not dismiss the message"
}

# no_more_messages WHAT: hands over a movie of a new name and waits for its title. Files open in
# the order they came, each once the one before is open or its message dismissed, so once the
# title shows, every message of the files before it has come: a box meanwhile is one too many.
sentinels=0
sentinel_shown() {
    one_box_at_most
    [ -z "$(boxes)" ] || fail "$what: more messages than files that could not be opened"
    [ "$(title_of "$main")" = "$(printf '"%s"' "sentinel-$sentinels.mp4")" ]
}
no_more_messages() {
    what=$1
    sentinels=$((sentinels + 1))
    cp "$movie" "$work/sentinel-$sentinels.mp4"
    hand "sentinel-$sentinels.mp4"
    wait_for "$patience" "title of a movie handed over after the messages ($what)" sentinel_shown
}

# expect_messages COUNT WHAT: dismisses COUNT message boxes one at a time as they come, then
# makes sure no other follows.
expect_messages() {
    local b i
    for i in $(seq 1 "$1"); do
        b=$(wait_box "$2: message $i of $1")
        dismiss "$b"
    done
    no_more_messages "$2"
}

# expect_title NAME: the movie window comes to show NAME, and nothing else (compared as bytes).
shows_title() { [ "$(title_of "$main")" = "$(printf '"%s"' "$1")" ]; }
expect_title() {
    until_true "$patience" shows_title "$1" ||
        fail "the movie window shows $(title_of "$main"), not $(printf '"%s"' "$1")"
}

# hand ARG...: a second launch with these arguments; it must end at once with status 0.
hand() {
    local status=0
    (cd "$work" && timeout "$patience" "$reelview" "$@") || status=$?
    [ "$status" = 0 ] || fail "the second launch ($*) ended with $status"
}

cp "$movie" "$work/-clip.mp4"
cp "$movie" "$work/-platform"
cp "$movie" "$work/$(printf 'new\nline.mp4')"
cp "$movie" "$work/$(printf 'caf\351.mp4')"
cp "$movie" "$work/plain.mp4"

# Qt's own options still work for the first Reelview (and open no file of their name); a name
# that isn't UTF-8 opens from the command line.
"$reelview" -platform xcb -style fusion "$work/$(printf 'caf\351.mp4')" &
pid=$!
wait_main
expect_title 'caf?.mp4' # the title shows "?" for the byte that isn't UTF-8
[ -z "$(boxes)" ] || fail "a message at launch"

# Files that can't be opened: one message each, dismissed with Return, Reelview still there.
mkdir "$work/a folder"
printf 'not a movie\n' >"$work/notes.txt"
for row in "missing|$work/missing.mp4" "text file|$work/notes.txt" "folder|$work/a folder" \
           "missing, name starts with -|-missing.mp4" "missing, Latin-1 name|$(printf 'caf\351-missing.mp4')"; do
    name=${row%%|*}
    hand "${row#*|}"
    expect_messages 1 "$name"
    alive "$name"
    echo "e2e_handover: $name: one message, dismissed, still running"
done

# Names that are movies reach the movie window intact, however odd.
hand -clip.mp4
expect_title "-clip.mp4"
hand -- -platform
expect_title "-platform"
hand "$(printf 'new\nline.mp4')"
expect_title 'new\nline.mp4' # xprop shows the newline as \n
hand "$(printf 'caf\351.mp4')"
expect_title 'caf?.mp4'
# Qt's own options belong to the launch that has them; they are not file names.
hand -platform offscreen -style fusion plain.mp4
expect_title "plain.mp4"
[ -z "$(boxes)" ] || fail "a message appeared for a name that is a movie"
echo "e2e_handover: names starting with -, after --, with a newline, in Latin-1 open intact; Qt options stay options"

# A burst of failing hand-overs: they queue and come one message at a time; those beyond what
# the queue holds are refused, each refusal told to its own launch.
# Messages are dismissed as they come while the launches still arrive; the count is complete
# once every launch has ended and as many messages as launches taken have come, and no other
# comes before a movie handed over after them all.
burst=200
for i in $(seq 1 $burst); do
    (status=0; timeout 300 "$reelview" "$work/burst-$i.mp4" >/dev/null 2>"$work/burst-$i.err" || status=$?
     echo $status >"$work/burst-$i.status") &
done
# (find, not ls: before the first launch has ended there is nothing to list, which is no error.)
ended_launches() { find "$work" -maxdepth 1 -name 'burst-*.status' | wc -l; }
taken_launches() { cat "$work"/burst-*.status 2>/dev/null | grep -cx 0 || true; }
shown=0
ended=0
progress_at=$SECONDS
while :; do
    alive "while dismissing messages"
    now_ended=$(ended_launches)
    [ "$now_ended" = "$ended" ] || { ended=$now_ended; progress_at=$SECONDS; }
    [ "$ended" != $burst ] || [ "$shown" -lt "$(taken_launches)" ] || break
    if box_up; then
        dismiss "$box"
        shown=$((shown + 1))
        [ "$shown" -le $burst ] || fail "more than $burst messages"
        progress_at=$SECONDS
        continue
    fi
    [ $((SECONDS - progress_at)) -lt "$patience" ] ||
        fail "burst: $ended of $burst launches ended, $(taken_launches) hand-overs taken, but $shown messages shown"
    sleep 0.1
done
accepted=$(taken_launches)
refused=$(cat "$work"/burst-*.status | grep -cx 1 || true)
[ $((accepted + refused)) = $burst ] || fail "burst: launches ended otherwise: $(sort "$work"/burst-*.status | uniq -c)"
no_more_messages burst
[ "$shown" = "$accepted" ] || fail "burst: $accepted hand-overs taken but $shown messages shown"
for f in $(grep -lx 1 "$work"/burst-*.status); do
    grep -q "not opened" "${f%.status}.err" || fail "burst: a refused launch said nothing: $(cat "${f%.status}.err")"
done
alive "after the burst"
hand plain.mp4
hand "$movie"
expect_title "pattern_352x240.mp4"
echo "e2e_handover: burst of $burst: $shown messages one at a time, $refused launches told they were refused"

# A quit while a message is up ends Reelview with 0 and saves the preferences.
hand "$work/missing-at-quit.mp4"
wait_box "before the quit" >/dev/null
quit_and_check TERM
echo "e2e_handover: SIGTERM while a message is up quits with 0 and saves"

# Two launches at the same instant: one Reelview, the other hands its file over.
for try in 1 2 3 4 5; do
    "$reelview" "$media/colorbars.mp4" & a=$!
    "$reelview" "$movie" & b=$!
    e2e_cleanup_extra="kill -9 $a $b 2>/dev/null; rm -rf \"$work\""
    first= ; ended=
    one_ended() {
        if ! kill -0 $a 2>/dev/null; then ended=$a; first=$b; handed=colorbars.mp4; return 0; fi
        if ! kill -0 $b 2>/dev/null; then ended=$b; first=$a; handed=pattern_352x240.mp4; return 0; fi
        return 1
    }
    until_true "$patience" one_ended || fail "try $try: two launches at once made two Reelviews"
    status=0; wait "$ended" || status=$?
    [ "$status" = 0 ] || fail "try $try: the launch that handed over ended with $status"
    pid=$first
    one_window() { [ "$(windows | wc -l)" = 1 ]; }
    until_true "$patience" one_window || fail "try $try: $(windows | wc -l) windows"
    # Its own file first, then the one handed over.
    main=$(windows)
    expect_title "$handed"
    quit_and_check TERM
done
echo "e2e_handover: two launches at once, 5 of 5: one Reelview"

# A system quit with a preference file that can't be written (a folder stands where the file
# should be) ends at once; the message goes to the standard error stream, not to a box.
rm -f "$prefs"
mkdir "$prefs"
"$reelview" 2>"$work/quit.err" &
pid=$!
wait_main
# Not at once would mean a box waiting for a person: no end at all.
start=$(date +%s%N)
kill -TERM $pid
if ! until_true "$patience" reelview_gone; then
    shoot quit-hangs
    fail "still running $patience s after SIGTERM with an unwritable preference file ($shot)"
fi
echo "e2e_handover: ended $(( ($(date +%s%N) - start) / 1000000 )) ms after SIGTERM"
status=0; wait $pid || status=$?; pid=
[ "$status" = 0 ] || fail "exit status $status after SIGTERM with an unwritable preference file"
grep -q "The preferences file could not be created." "$work/quit.err" ||
    fail "the message did not reach the standard error stream: $(cat "$work/quit.err")"
echo "e2e_handover: SIGTERM with an unwritable preference file ends at once, message on stderr"

# The Quit command keeps its message box for the person; a SIGTERM while that box is up still
# ends Reelview at once.
"$reelview" 2>"$work/quit.err" &
pid=$!
wait_main
xdotool mousemove 300 3
click_word Help 1024x40+0+0
click_word Quit 400x400+0+0
box=$(wait_box "the Quit command's message")
says_not_created() { grep -q "could not be created" <<<"$(ocr "$shot" 1024x768+0+0)"; }
shoot_until quitbox says_not_created ||
    fail "the Quit command's box does not say the file could not be created ($shot)"
start=$(date +%s%N)
kill -TERM $pid
until_true "$patience" reelview_gone || fail "still running $patience s after SIGTERM with the Quit command's message up"
echo "e2e_handover: ended $(( ($(date +%s%N) - start) / 1000000 )) ms after SIGTERM"
status=0; wait $pid || status=$?; pid=
[ "$status" = 0 ] || fail "exit status $status after SIGTERM with the Quit command's message up"
rmdir "$prefs"
echo "e2e_handover: the Quit command shows its message; SIGTERM then ends Reelview at once"
echo "e2e_handover: passed"
