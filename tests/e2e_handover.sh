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

# title_of WINDOW: its name as the X server holds it (bytes, newlines and all)
title_of() { xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = //p'; }

# wait_main: waits until the movie window is up and sets main to it.
wait_main() {
    for _ in $(seq 1 100); do
        alive "waiting for the movie window"
        main=$(windows)
        [ -n "$main" ] && break
        sleep 0.1
    done
    [ -n "$main" ] || fail "no movie window"
    [ "$(wc -l <<<"$main")" = 1 ] || fail "more than one window at launch"
}

# wait_box: waits until a message box is up and prints its id.
wait_box() {
    for _ in $(seq 1 100); do
        alive "waiting for a message"
        local b; b=$(boxes | head -1)
        [ -n "$b" ] && { echo "$b"; return 0; }
        sleep 0.1
    done
    fail "no message box appeared ($1)"
}

# dismiss_all MAX: presses Return on each message box as it comes, until none comes for two
# seconds. Never more than the movie window and one box may be up. Prints how many it dismissed.
dismiss_all() {
    local dismissed=0 quiet=0 n b
    while [ "$quiet" -lt 20 ]; do
        alive "while dismissing messages"
        n=$(windows | wc -l)
        [ "$n" -le 2 ] || fail "$n windows up at once: messages stacked inside each other"
        b=$(boxes | head -1)
        if [ -z "$b" ]; then quiet=$((quiet + 1)); sleep 0.1; continue; fi
        quiet=0
        xdotool windowfocus --sync "$b" 2>/dev/null || true
        xdotool key --clearmodifiers Return
        for _ in $(seq 1 50); do windows | grep -qx "$b" || break; sleep 0.05; done
        windows | grep -qx "$b" && fail "Return did not dismiss the message"
        dismissed=$((dismissed + 1))
        [ "$dismissed" -le "$1" ] || fail "more than $1 messages"
    done
    echo "$dismissed"
}

# expect_title NAME: the movie window comes to show NAME, and nothing else (compared as bytes).
expect_title() {
    local want; want=$(printf '"%s"' "$1")
    for _ in $(seq 1 100); do
        [ "$(title_of "$main")" = "$want" ] && return 0
        alive "waiting for $1"
        sleep 0.1
    done
    fail "the movie window shows $(title_of "$main"), not $want"
}

# click_text WORD CROP: finds WORD in that part of a fresh screenshot and clicks it.
click_text() {
    local x y w h
    shoot "click-$1"
    convert "$shot" -crop "$2" +repage -resize 300% "$shot.ocr.png"
    read -r x y w h < <(tesseract "$shot.ocr.png" - tsv 2>/dev/null |
        awk -F'\t' -v word="$1" '$12==word { print int($7/3), int($8/3), int($9/3), int($10/3); exit }') ||
        fail "no \"$1\" on screen ($shot)"
    local ox oy; IFS=+ read -r _ ox oy <<<"$2"
    xdotool mousemove $((ox + x + w / 2)) $((oy + y + h / 2)) click 1
}

# hand ARG...: a second launch with these arguments; it must end at once with status 0.
hand() {
    local status=0
    (cd "$work" && timeout 20 "$reelview" "$@") || status=$?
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
    wait_box "$name" >/dev/null
    [ "$(dismiss_all 1)" = 1 ] || fail "$name: not exactly one message"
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
burst=200
for i in $(seq 1 $burst); do
    (status=0; timeout 60 "$reelview" "$work/burst-$i.mp4" >/dev/null 2>"$work/burst-$i.err" || status=$?
     echo $status >"$work/burst-$i.status") &
done
wait_box "burst" >/dev/null
shown=$(dismiss_all $burst)
for _ in $(seq 1 100); do [ "$(ls "$work"/burst-*.status 2>/dev/null | wc -l)" = $burst ] && break; sleep 0.1; done
accepted=$(cat "$work"/burst-*.status | grep -cx 0 || true)
refused=$(cat "$work"/burst-*.status | grep -cx 1 || true)
[ $((accepted + refused)) = $burst ] || fail "burst: launches ended otherwise: $(sort "$work"/burst-*.status | uniq -c)"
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
    for _ in $(seq 1 200); do
        if ! kill -0 $a 2>/dev/null; then ended=$a; first=$b; handed=colorbars.mp4; break; fi
        if ! kill -0 $b 2>/dev/null; then ended=$b; first=$a; handed=pattern_352x240.mp4; break; fi
        sleep 0.1
    done
    [ -n "$ended" ] || fail "try $try: two launches at once made two Reelviews"
    status=0; wait "$ended" || status=$?
    [ "$status" = 0 ] || fail "try $try: the launch that handed over ended with $status"
    pid=$first
    for _ in $(seq 1 100); do [ "$(windows | wc -l)" = 1 ] && break; sleep 0.1; done
    [ "$(windows | wc -l)" = 1 ] || fail "try $try: $(windows | wc -l) windows"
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
start=$(date +%s%N)
kill -TERM $pid
for _ in $(seq 1 500); do kill -0 $pid 2>/dev/null || break; sleep 0.01; done
echo "e2e_handover: ended $(( ($(date +%s%N) - start) / 1000000 )) ms after SIGTERM"
if kill -0 $pid 2>/dev/null; then
    shoot quit-hangs
    fail "still running 5 s after SIGTERM with an unwritable preference file ($shot)"
fi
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
sleep 0.6
click_text Help 1024x40+0+0
sleep 0.8
click_text Quit 400x400+0+0
box=$(wait_box "the Quit command's message")
grep -q "could not be created" <<<"$(ocr "$(shoot quitbox; echo "$shot")" 1024x768+0+0)" ||
    fail "the Quit command's box does not say the file could not be created ($shot)"
start=$(date +%s%N)
kill -TERM $pid
for _ in $(seq 1 500); do kill -0 $pid 2>/dev/null || break; sleep 0.01; done
echo "e2e_handover: ended $(( ($(date +%s%N) - start) / 1000000 )) ms after SIGTERM"
kill -0 $pid 2>/dev/null && fail "still running 5 s after SIGTERM with the Quit command's message up"
status=0; wait $pid || status=$?; pid=
[ "$status" = 0 ] || fail "exit status $status after SIGTERM with the Quit command's message up"
rmdir "$prefs"
echo "e2e_handover: the Quit command shows its message; SIGTERM then ends Reelview at once"
echo "e2e_handover: passed"
