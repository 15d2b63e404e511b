#!/usr/bin/env bash
# End to end with movies as people have them: a silent long-GOP clip plays backward on screen,
# a quit signal during a slow open ends Reelview at once with the preferences saved, and a file
# naming other files is refused with the usual message while Reelview stays up.
source "$(dirname "$0")/e2e_lib.sh" "$@"

now() { date +%s%N; }

# testsrc2 prints its clock in the top-left corner; full screen stretches 640x360 to 1024x768.
# Tesseract now and then reads the decimal point as a comma; a clock it can't read is empty (the
# callers say so) rather than ending the script unexplained. The clips here are 10 s long, so only
# the seconds are read: a misread hour or minute digit (0 taken for 6) can't turn 0.5 s into 60 h.
clock() { ocr "$1" 170x80+0+0 | tr -d ' ' | tr ',' '.' | { grep -o '[0-9][0-9]:[0-9][0-9]:[0-9][0-9]\.[0-9]*' || true; } |
    head -1 | awk -F: '{ printf "%d\n", $3 * 1000 }'; }

# 1. Backward play of a clip without sound, one GOP long, with B-frames (ffmpeg's defaults).
ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=640x360:rate=24:duration=10 -c:v libx264 \
    -pix_fmt yuv420p "$out/silent_longgop.mp4"
"$reelview" "$out/silent_longgop.mp4" &
pid=$!
wait_window 'silent_longgop.mp4'
xdotool mousemove 512 600
wid=$(xdotool search --name 'silent_longgop.mp4' | head -1)
xdotool windowfocus --sync "$wid"
sleep 5
xdotool key ctrl+r
shoot turned
turned_ms=$(clock "$shot")
sleep 2
shoot backward1
t1=$(clock "$shot")
sleep 1
shoot backward2
t2=$(clock "$shot")
[ -n "$turned_ms" ] && [ -n "$t1" ] && [ -n "$t2" ] || fail "no clock on screen while playing backward ($out)"
[ "$t1" -lt "$turned_ms" ] && [ "$t2" -lt "$t1" ] ||
    fail "the picture did not move backward: clock $turned_ms, then $t1, then $t2 ms ($out)"
# Still answering: Stop, then Go to end shows the last frame.
xdotool key ctrl+s ctrl+e
sleep 1
shoot end_again
t3=$(clock "$shot")
[ -n "$t3" ] && [ "$t3" -ge 9500 ] || fail "Go to end did nothing after backward play (clock '$t3', $shot)"
echo "e2e_realworld: a silent long-GOP clip plays backward ($turned_ms -> $t1 -> $t2 ms)"
quit_and_check TERM

# 2. A quit signal while a movie opens from a very slow disk: a FIFO fed a little at a time.
ffmpeg -nostdin -loglevel error -y -i "$media/colorbars.mp4" -c copy "$out/streamable.mkv"
fifo=$out/slow.mkv
rm -f "$fifo" "$prefs"
mkfifo "$fifo"
( exec >"$fifo"; sleep 3; dd if="$out/streamable.mkv" bs=4096 count=1 status=none; sleep 30 ) &
feeder=$!
e2e_cleanup_extra='kill $feeder 2>/dev/null'
"$reelview" "$fifo" &
pid=$!
wait_window '^Reelview$'
sleep 1
start=$(now)
kill -TERM $pid
status=0
wait $pid || status=$?
elapsed=$(( ($(now) - start) / 1000000 ))
pid=
[ "$status" = 0 ] || fail "exit status $status after SIGTERM during a slow open"
[ "$elapsed" -le 1000 ] || fail "SIGTERM during a slow open took $elapsed ms"
[ -f "$prefs" ] && [ "$(wc -l <"$prefs")" = 7 ] || fail "no preference file after SIGTERM during a slow open"
kill $feeder 2>/dev/null || true
echo "e2e_realworld: SIGTERM during a slow open ends Reelview in $elapsed ms"

# 3. A libmpv EDL text named like a movie: refused with the usual message, nothing else read.
"$reelview" "$media/edl_two_clips.mp4" &
pid=$!
for _ in $(seq 1 100); do
    shoot message
    ocr "$shot" 1024x768+0+0 | tr '\n' ' ' | grep -q 'could not be opened' && break
    kill -0 $pid 2>/dev/null || fail "reelview ended on an EDL"
    sleep 0.2
done
ocr "$shot" 1024x768+0+0 | tr '\n' ' ' | grep -q 'could not be opened' || fail "no message for an EDL ($shot)"
xdotool key Return
sleep 0.5
kill -0 $pid 2>/dev/null || fail "reelview ended after the EDL message"
quit_and_check TERM
echo "e2e_realworld: an EDL is refused with a message and Reelview stays up"
echo "e2e_realworld: 1 passed, 0 failed"
