#!/usr/bin/env bash
# End to end with movies as people have them: a silent long-GOP clip plays backward on screen,
# a quit signal during a slow open ends Reelview at once with the preferences saved, and a file
# naming other files is refused with the usual message while Reelview stays up.
source "$(dirname "$0")/e2e_lib.sh" "$@"

now_ms() { date +%s%3N; }

# 1. Backward play of a clip without sound, with long GOPs and B-frames (ffmpeg's default x264
# settings: a keyframe every 250 frames). Its time in milliseconds is drawn large in a box of its
# own near the bottom, where nothing of the test pattern covers it (testsrc2's own small clock is
# now and then covered by its moving stripe). 30 s long: however slowly the machine starts it,
# there is time to turn it round well before its end and seconds of picture to play backward.
ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=640x360:rate=24:duration=30 \
    -vf "drawtext=text='%{eif\:t*1000\:d}':fontsize=64:fontcolor=white:box=1:boxcolor=black:boxborderw=12:x=(w-text_w)/2:y=h-text_h-40" \
    -c:v libx264 -pix_fmt yuv420p "$out/silent_longgop.mp4"

# read_clock SCALE: the clock in the last screenshot (full screen stretches 640x360 to 1024x768),
# its white digits made black on white and the picture shrunk by SCALE.
read_clock() {
    convert "$shot" -crop 512x220+256+520 +repage -channel RGB -separate -evaluate-sequence min \
        -threshold 75% -negate -resize "$1" "$shot.clock.png"
    tesseract "$shot.clock.png" - --psm 7 -c tessedit_char_whitelist=0123456789 2>/dev/null | tr -d ' \n'
}
# clock_legible: whether the last screenshot's clock reads the same at two sizes; the reading
# (milliseconds) in clock.
clock_legible() {
    clock=$(read_clock 50%x37%)
    [ -n "$clock" ] && [ "$clock" = "$(read_clock 100%x75%)" ] && clock=$((10#$clock))
}
# next_clock NAME CONDITION: takes screenshots until the clock is legible and CONDITION (an
# arithmetic test of $clock) holds; the last legible reading is in clock.
clock_holds() { clock_legible && (( $1 )); }
next_clock() { shoot_until "$1" clock_holds "$2"; }

"$reelview" "$out/silent_longgop.mp4" &
pid=$!
wait_window 'silent_longgop.mp4'
xdotool mousemove 512 600
wid=$(xdotool search --name 'silent_longgop.mp4' | head -1)
xdotool windowfocus --sync "$wid"
# Well into the clip, so that backward play has seconds of picture to go through, and well
# before its end, where it would stop.
for attempt in 1 2 3; do
    next_clock forward 'clock >= 10000' || fail "the clip did not play forward to 10 s (clock '$clock', $shot)"
    [ "$clock" -ge 20000 ] || break
    # Read too late to turn in time (a very slow start): from the beginning again.
    xdotool key ctrl+b ctrl+p
    next_clock again 'clock < 10000' || fail "Go to beginning and Play did not start the clip again ($shot)"
done
xdotool key ctrl+r
next_clock turned 'clock >= 0' || fail "no clock on screen while playing backward ($shot)"
turned_ms=$clock
t1= t2=
next_clock backward1 "clock < $turned_ms" && t1=$clock &&
    next_clock backward2 "clock < $t1" && t2=$clock ||
    fail "the picture did not move backward: clock $turned_ms, then ${t1:-$clock}, then ${t2:-$clock} ms ($out)"
# Still answering: Stop, then Go to end shows the last frame.
xdotool key ctrl+s ctrl+e
next_clock end_again 'clock >= 29500' || fail "Go to end did nothing after backward play (clock '$clock', $shot)"
echo "e2e_realworld: a silent long-GOP clip plays backward ($turned_ms -> $t1 -> $t2 ms)"
quit_and_check TERM

# 2. A quit signal while a movie opens from a very slow disk: a FIFO fed a little at a time.
ffmpeg -nostdin -loglevel error -y -i "$media/colorbars.mp4" -c copy "$out/streamable.mkv"
fifo=$out/slow.mkv
rm -f "$fifo" "$prefs" "$out/fifo-opened" "$out/fifo-fed"
mkfifo "$fifo"
( exec >"$fifo"; touch "$out/fifo-opened"; sleep 1; dd if="$out/streamable.mkv" bs=4096 count=1 status=none
  touch "$out/fifo-fed"; sleep 60 ) &
feeder=$!
e2e_cleanup_extra='kill $feeder 2>/dev/null'
"$reelview" "$fifo" &
pid=$!
wait_window '^Reelview$'
# Reelview is reading: it has opened the FIFO and has the first bytes, and waits for more.
wait_for "$patience" "the slow file's first bytes read" test -e "$out/fifo-fed"
start=$(now_ms)
kill -TERM $pid
until_true "$patience" reelview_gone || fail "SIGTERM during a slow open did not end Reelview"
gone=$(now_ms)
status=0
wait $pid || status=$?
pid=
[ "$status" = 0 ] || fail "exit status $status after SIGTERM during a slow open"
# Had the quit waited for the open, it would have lasted until the open's 10 s limit, counted
# from when Reelview opened the file.
open_limit=$(( $(date -r "$out/fifo-opened" +%s%3N) + 10000 ))
[ "$gone" -lt "$open_limit" ] || fail "SIGTERM during a slow open took $((gone - start)) ms: it waited for the open"
[ -f "$prefs" ] && [ "$(wc -l <"$prefs")" = 7 ] || fail "no preference file after SIGTERM during a slow open"
kill $feeder 2>/dev/null || true
echo "e2e_realworld: SIGTERM during a slow open ends Reelview in $((gone - start)) ms"

# 3. A libmpv EDL text named like a movie: refused with the usual message, nothing else read.
"$reelview" "$media/edl_two_clips.mp4" &
pid=$!
says_not_opened() { ocr "$shot" 1024x768+0+0 | tr '\n' ' ' | grep -q 'could not be opened'; }
shoot_until message says_not_opened || fail "no message for an EDL ($shot)"
xdotool key Return
windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
box_closed() { [ "$(windows)" = 1 ]; }
until_true "$patience" box_closed || fail "Return did not close the message"
kill -0 $pid 2>/dev/null || fail "reelview ended after the EDL message"
quit_and_check TERM
echo "e2e_realworld: an EDL is refused with a message and Reelview stays up"
echo "e2e_realworld: 1 passed, 0 failed"
