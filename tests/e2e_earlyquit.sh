#!/usr/bin/env bash
# End to end: a quit signal (SIGTERM, SIGINT, SIGHUP) that comes while Reelview starts, from the
# very first instruction on, ends it with status 0 and the user's preferences saved, never with
# the signal and never with the defaults written over them. The names Reelview then reports as
# not opened reach the standard error stream escaped. A launch that is still handing its files
# over gives up when told to quit.
source "$(dirname "$0")/e2e_lib.sh" "$@"

work=$(mktemp -d)
e2e_cleanup_extra='[ -z "${first:-}" ] || kill -9 $first 2>/dev/null; rm -rf "$work"'

# What a user had saved; every quit below must write it back.
mine() {
    mkdir -p "$XDG_CONFIG_HOME"
    printf 'PREFERENCESWINDOWLEFT = 300\nPREFERENCESWINDOWTOP = 200\nDISPLAY = 2\nAUTOMATICPLAY = False\nCHECKFORUPDATE = False\n' >"$prefs"
}
kept() {
    for line in 'PREFERENCESWINDOWLEFT = 300' 'PREFERENCESWINDOWTOP = 200' 'DISPLAY = 2' 'AUTOMATICPLAY = False'; do
        grep -qx "$line" "$prefs" || fail "$1: \"$line\" is gone: $(cat "$prefs")"
    done
}

# signal_pending SIGNAL COMMAND...: runs COMMAND with SIGNAL already waiting for it: blocked and
# sent before the program is even loaded (a blocked signal stays pending across exec). Nothing
# Reelview does can come earlier, and no sleep decides the moment.
signal_pending() {
    local signal=$1; shift
    perl -MPOSIX -e '
        my $signal = shift;
        my $number = POSIX->can("SIG$signal")->();
        sigprocmask(SIG_BLOCK, POSIX::SigSet->new($number)) or die "sigprocmask: $!";
        kill($signal, $$) or die "kill: $!";
        exec(@ARGV) or die "exec: $!";' "$signal" "$@"
}

# A name that would retitle the terminal and fake a line of Reelview's own.
hostile=$(printf '%s/esc\033]0;owned\007\nreelview: all fine.mp4' "$work")
shown='esc\x1b]0;owned\x07\nreelview: all fine.mp4'
raw_controls() { LC_ALL=C grep -c $'[\x01-\x09\x0b-\x1f\x7f]' "$1" || true; }

# 1. The signal waits for Reelview before its first instruction. Its files: 64 that the queue
#    takes (the hostile one among them) and one more that it can't.
files=("$hostile")
for i in $(seq 2 64); do files+=("$work/missing-$i.mp4"); done
files+=("$hostile")
for signal in TERM INT HUP; do
    mine
    signal_pending $signal "$reelview" "${files[@]}" 2>"$work/$signal.err" &
    pid=$!
    ended_with_zero "SIG$signal waiting before the start"
    kept "SIG$signal waiting before the start"
    [ "$(raw_controls "$work/$signal.err")" = 0 ] || fail "SIG$signal: raw control characters reached the terminal: $(cat -v "$work/$signal.err")"
    grep -qxF "reelview: too many files at once; not opened: $work/$shown" "$work/$signal.err" ||
        fail "SIG$signal: the name beyond the queue is not shown escaped: $(cat -v "$work/$signal.err")"
    grep -qxF "reelview: quitting; not opened: $work/$shown" "$work/$signal.err" ||
        fail "SIG$signal: the dropped name is not shown escaped: $(cat -v "$work/$signal.err")"
    echo "e2e_earlyquit: SIG$signal before the first instruction: status 0, preferences kept, names escaped"
done

# 2. The signal comes the moment Reelview catches it, in the first instructions of main: nothing
#    is up yet, no application object, no window.
catches_term() {
    local caught
    [ "$(readlink "/proc/$1/exe" 2>/dev/null)" = "$(readlink -f "$reelview")" ] || return 1
    caught=$(awk '/^SigCgt:/ { print $2 }' "/proc/$1/status" 2>/dev/null) || return 1
    [ -n "$caught" ] && (( (0x$caught >> 14) & 1 ))
}
# Polled every 10 ms: the signal is to come as soon as it can be caught.
catches_term_or_ended() { catches_term "$1" || ! kill -0 "$1" 2>/dev/null; }
for signal in TERM INT HUP; do
    mine
    "$reelview" "$media/pattern_352x240.mp4" &
    pid=$!
    poll=0.01 until_true "$patience" catches_term_or_ended $pid
    catches_term $pid || fail "SIG$signal: Reelview never came to catch the quit signals"
    kill -$signal $pid
    ended_with_zero "SIG$signal as soon as it is caught"
    kept "SIG$signal as soon as it is caught"
    echo "e2e_earlyquit: SIG$signal as soon as Reelview catches it: status 0, preferences kept"
done

# 3. A launch waiting for a Reelview that doesn't answer (stopped here) gives up at once when told
#    to quit: status 1, and it says its file was not opened.
mine
"$reelview" &
first=$!
pid=$first
wait_window '^Reelview$'
kill -STOP $first
"$reelview" "$media/pattern_352x240.mp4" 2>"$work/waiting.err" &
second=$!
poll=0.01 until_true "$patience" catches_term_or_ended $second
catches_term $second || fail "the second launch never came to catch the quit signals"
kill -TERM $second
second_gone() { ! kill -0 $second 2>/dev/null; }
until_true "$patience" second_gone || fail "a launch told to quit while handing over did not end"
status=0
wait $second || status=$?
kill -CONT $first
[ "$status" = 1 ] || fail "a launch told to quit while handing over ended with $status"
grep -q "asked to quit before the running Reelview answered; not opened:" "$work/waiting.err" ||
    fail "the launch told to quit did not say its file was not opened: $(cat "$work/waiting.err")"
quit_and_check TERM
first=
echo "e2e_earlyquit: a launch told to quit while handing over ends with 1 and says so"
echo "e2e_earlyquit: passed"
