#!/usr/bin/env bash
# Playback cost: Reelview against mpv's own command-line player with its cheapest software output
# (`mpv --vo=x11`, the same libmpv underneath), full screen on one Xvfb of 1920 x 1080 without a GPU.
#
# Usage:  bench/playback.sh [REELVIEW [CACHE]]  (default build/reelview; run `make build` first)
# Settings from the environment:
#   BENCH_RUNS=5            paired runs per clip (medians are printed)
#   BENCH_CLIPS="720p30 1080p30 1080p60 4k30"   which clips
#   BENCH_IDLE_SECONDS=20   length of the paused-movie measurement (0 skips it)
#   BENCH_CACHE=${XDG_CACHE_HOME:-~/.cache}/reelview-bench   where the clips and the two helpers
#                           are made, kept between runs and never in the source tree (the second
#                           argument names another folder)
#   BENCH_CPUS=             cores both players are pinned to (taskset -c list, e.g. 4-7); empty:
#                           not pinned. Pinning keeps the pairs fair on a machine with other work.
#   BENCH_OUT=(a new folder in /tmp)  every run's /usr/bin/time report, logs and counters
#
# Needs what `make install-deps` installs (ffmpeg, Xvfb, x11-utils, a C compiler, libmpv-dev's
# headers and libraries) plus /usr/bin/time (package time) and, for the comparison, mpv (package
# mpv). Without mpv only Reelview is measured.
#
# What is measured, per clip (10 s of testsrc2 with a 440 Hz sound track), each player in turn,
# the order alternating from run to run:
#   CPU s      user + system seconds of the whole process, from /usr/bin/time -v
#   peak MB    its maximum resident set size, from /usr/bin/time -v
#   first ms   launch to first frame: from just before the player is started until the screen shows
#              the movie, seen from outside by bench/firstframe.c reading a grid of 576 points
#              off the root window every 2 ms and comparing them with the clip's first frame
#   not shown  frames never shown: libmpv's own counters, frame-drop-count (late frames the video
#              output dropped) + decoder-frame-drop-count; mpv reports them through a Lua script at
#              its end. Reelview has no counter, so bench/playshim.c (LD_PRELOADed, the program is
#              not changed) reads the same properties of Reelview's core four times a second, and
#              adds the frames libmpv drew into Reelview's picture that were drawn over by the next
#              before Qt handed any picture to the X server. The same file counts, for both players,
#              the pictures of at least a quarter of the screen handed to the X server ("puts";
#              redraws count too) and, for Reelview, how long each libmpv draw took on the UI thread.
# Reelview opens each clip full screen (its default display mode) with a fresh HOME,
# XDG_CONFIG_HOME and XDG_RUNTIME_DIR, plays it to the end (the moment libmpv reports the end of
# file, plus half a second) and is ended with SIGTERM, which must give status 0. mpv plays the clip
# and ends by itself at its end. Both players get the same audio settings: mpv is given the list of
# audio outputs Reelview sets in its core (REELVIEW_AUDIO_OUTPUTS below, kept equal to
# MovieEngine's) with the same fallback to no sound, so where there is no sound server both try the
# same outputs and play silently (the "ao" column says which output each ended with).
# Idle: each player opens the 720p clip paused (Reelview through AUTOMATICPLAY = False in its fresh
# preference file, mpv with --pause); after the first frame and 3 s to settle, CPU time (all
# threads' run time from /proc/PID/task/*/schedstat) and wake-ups (their voluntary and involuntary
# context switches from /proc/PID/task/*/status) are counted for BENCH_IDLE_SECONDS, without the
# shim (its poller would wake the player's core).
# Frame counts suffer most from other load on the machine: the load averages are printed beside
# each clip; CPU seconds and peak memory are the steadier figures.
set -euo pipefail

case ${1:-} in -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;; esac
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
reelview=${1:-$repo/build/reelview}
runs=${BENCH_RUNS:-5}
clips=${BENCH_CLIPS:-"720p30 1080p30 1080p60 4k30"}
idle_seconds=${BENCH_IDLE_SECONDS:-20}
cache=${2:-${BENCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/reelview-bench}}
cpus=${BENCH_CPUS:-}
out=${BENCH_OUT:-$(mktemp -d /tmp/reelview-bench.XXXXXX)}
screen_w=1920 screen_h=1080 clip_seconds=10
# The audio outputs Reelview's cores try, in order (MovieEngine::configure); mpv gets the same.
REELVIEW_AUDIO_OUTPUTS=pipewire,pulse,alsa,jack

die() { echo "playback.sh: $*" >&2; exit 1; }
[ -x "$reelview" ] || die "no Reelview at $reelview (run make build, or name the binary)"
reelview=$(realpath "$reelview")
for tool in ffmpeg Xvfb xdpyinfo cc /usr/bin/time; do
    command -v "$tool" >/dev/null || die "$tool is missing (make install-deps; /usr/bin/time: apt-get install time)"
done
have_mpv=1
command -v mpv >/dev/null || { have_mpv=0; echo "mpv is not installed (apt-get install mpv): measuring Reelview alone"; }
mkdir -p "$cache" "$out"
cache=$(realpath "$cache")
case $cache/ in "$repo"/src/* | "$repo"/tests/* | "$repo"/bench/* | "$repo"/resources/*)
    die "the clips belong outside the source tree, not in $cache" ;;
esac
pin=()
if [ -n "$cpus" ]; then
    command -v taskset >/dev/null || die "taskset is missing (package util-linux)"
    pin=(taskset -c "$cpus")
fi
out=$(realpath "$out")

# --- clips, their first frames as the screen should show them, and the helpers -------------------
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
clip_size() { case $1 in 720p*) echo 1280x720;; 1080p*) echo 1920x1080;; 4k*) echo 3840x2160;; *) die "unknown clip $1";; esac; }
clip_rate() { case $1 in *30) echo 30;; *60) echo 60;; *) die "unknown clip $1";; esac; }
clip_file() { echo "$cache/$1.mp4"; }
make_clip() {
    local name=$1 file tmp video
    file=$(clip_file "$name")
    case $name in
        4k*) video=(-c:v libx265 -preset fast -x265-params log-level=error -tag:v hvc1) ;;
        *) video=(-c:v libx264 -preset medium) ;;
    esac
    if [ ! -s "$file" ]; then
        echo "making $file"
        tmp=$cache/tmp-$$-$name.mp4
        ff -f lavfi -i "testsrc2=size=$(clip_size "$name"):rate=$(clip_rate "$name"):duration=$clip_seconds" \
            -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$clip_seconds" \
            "${video[@]}" -pix_fmt yuv420p -colorspace bt709 -color_primaries bt709 -color_trc bt709 \
            -c:a aac -b:a 128k -shortest "$tmp"
        mv -f "$tmp" "$file"
    fi
    if [ ! -s "$cache/$name.rgb" ] || [ "$cache/$name.rgb" -ot "$file" ]; then
        ff -i "$file" -vf "scale=$screen_w:$screen_h:in_color_matrix=bt709" -frames:v 1 \
            -f rawvideo -pix_fmt rgb24 "$cache/$name.rgb"
    fi
}
for clip in $clips; do make_clip "$clip"; done
[ "$idle_seconds" -gt 0 ] && make_clip 720p30

shim=$cache/playshim.so
watcher=$cache/firstframe
if [ ! -x "$shim" ] || [ "$shim" -ot "$here/playshim.c" ]; then
    cc -O2 -Wall -shared -fPIC -o "$shim" "$here/playshim.c" -ldl -lpthread
fi
if [ ! -x "$watcher" ] || [ "$watcher" -ot "$here/firstframe.c" ]; then
    cc -O2 -Wall -o "$watcher" "$here/firstframe.c" -lX11
fi
# mpv's side of the counters: the same libmpv properties, read by mpv's own scripting.
cat >"$cache/drops.lua" <<'EOF'
local names = {"frame-drop-count", "decoder-frame-drop-count"}
local last = {}
for _, n in ipairs(names) do
    mp.observe_property(n, "number", function(name, v) if v then last[name] = v end end)
end
local ao = "-"
mp.observe_property("current-ao", "string", function(_, v) if v then ao = v end end)
mp.register_event("shutdown", function()
    io.stderr:write(string.format("BENCH-DROPS vo_drops=%d decoder_drops=%d ao=%s\n",
        last["frame-drop-count"] or 0, last["decoder-frame-drop-count"] or 0, ao))
end)
EOF

# --- one X server for everything -----------------------------------------------------------------
xvfb_pid=
player_pid=
cleanup() {
    [ -z "$player_pid" ] || kill -KILL "$player_pid" 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
# Below :10: mpv takes :10 and above for a remote display and gives up shared memory.
for n in 1 2 3 4 5 6 7 8 9; do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp -noreset >"$out/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 100); do
        xdpyinfo -display ":$n" >/dev/null 2>&1 && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    if xdpyinfo -display ":$n" >/dev/null 2>&1; then
        export DISPLAY=":$n"
        break
    fi
    kill "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
done
[ -n "$xvfb_pid" ] || die "no free display below :10 for Xvfb"
unset WAYLAND_DISPLAY
export LC_ALL=C.UTF-8

now_ns() { date +%s%N; }
loadavg() { cut -d' ' -f1-3 /proc/loadavg; }
ms_since() { [ "$2" = timeout ] || [ -z "$2" ] && { echo -; return; }; echo $(( ($2 - $1) / 1000000 )); }
field() { sed -n "s/.*\\b$2=\\([^ ]*\\).*/\\1/p" "$1" 2>/dev/null | head -1 || true; }
time_cpu() { awk -F': ' '/User time/ {u=$2} /System time/ {s=$2} END {printf "%.2f", u + s}' "$1"; }
time_rss_mb() { awk -F': ' '/Maximum resident/ {printf "%.0f", $2 / 1024}' "$1"; }

# start_player KIND DIR CLIP [paused]: starts the player under /usr/bin/time with the first-frame
# watcher, and with the shim unless paused (its poller would wake the idle player four times a
# second); sets player_pid (the player itself: env execs it), time_pid, watch_pid, t0.
start_player() {
    local kind=$1 dir=$2 clip=$3 paused=${4:-} preload=$shim
    mkdir -p "$dir/home/.config" "$dir/runtime"
    chmod 700 "$dir/runtime"
    "$watcher" "$cache/$clip.rgb" 30 >"$dir/first" &
    watch_pid=$!
    local -a cmd
    if [ "$kind" = reelview ]; then
        cmd=("$reelview" "$(clip_file "$clip")")
    else
        cmd=(mpv --no-config --vo=x11 --fs --ao="$REELVIEW_AUDIO_OUTPUTS" --audio-fallback-to-null=yes
            "$(clip_file "$clip")")
    fi
    if [ -n "$paused" ]; then
        preload=
        [ "$kind" = mpv ] && cmd+=(--pause)
        printf 'DISPLAY = 0\nAUTOMATICPLAY = False\n' >"$dir/home/.config/Reelview"
    elif [ "$kind" = mpv ]; then
        cmd+=(--script="$cache/drops.lua")
    fi
    t0=$(now_ns)
    HOME=$dir/home XDG_CONFIG_HOME=$dir/home/.config XDG_RUNTIME_DIR=$dir/runtime \
        QT_QPA_PLATFORM=xcb QT_LOGGING_RULES="reelview.movie.info=true" \
        /usr/bin/time -v -o "$dir/time" "${pin[@]}" env LD_PRELOAD="$preload" BENCH_SHIM_OUT="$dir/shim" "${cmd[@]}" \
        >"$dir/log" 2>&1 &
    time_pid=$!
    player_pid=
    for _ in $(seq 1 200); do
        player_pid=$(pgrep -P "$time_pid" || true)
        [ -n "$player_pid" ] && break
        sleep 0.01
    done
}

# stop_player: SIGTERM; sets status to the player's exit status as /usr/bin/time passed it on.
stop_player() {
    status=0
    kill -TERM "$player_pid" 2>/dev/null || true
    wait "$time_pid" || status=$?
    player_pid=
}

# play KIND CLIP RUN: one measured playback; appends a line to results.tsv.
play() {
    local kind=$1 clip=$2 run=$3 dir first status shimfile limit
    dir=$out/$clip/$kind-$run
    mkdir -p "$dir"
    start_player "$kind" "$dir" "$clip"
    wait "$watch_pid" || true
    first=$(cat "$dir/first")
    shimfile=$dir/shim.$player_pid
    limit=$(( $(now_ns) + (3 * clip_seconds + 20) * 1000000000 ))
    if [ "$kind" = reelview ]; then
        # Ends once libmpv has played the movie to its end (and a moment more), or gives up.
        while [ ! -e "$shimfile.eof" ] && [ "$(now_ns)" -lt "$limit" ] && kill -0 "$player_pid" 2>/dev/null; do
            sleep 0.05
        done
        [ -e "$shimfile.eof" ] || echo "$kind $clip run $run: no end of file seen" >>"$out/notes"
        sleep 0.5
        stop_player
    else
        while kill -0 "$player_pid" 2>/dev/null && [ "$(now_ns)" -lt "$limit" ]; do sleep 0.05; done
        status=0
        if kill -0 "$player_pid" 2>/dev/null; then
            echo "$kind $clip run $run: did not end by itself" >>"$out/notes"
            stop_player
        else
            wait "$time_pid" || status=$?
            player_pid=
        fi
    fi
    # Reelview's counters come from the shim, mpv's from its script.
    local counters=$shimfile drops=- vo dec
    if [ "$kind" = mpv ]; then
        counters=$dir/drops
        grep -o 'BENCH-DROPS.*' "$dir/log" | sed 's/^BENCH-DROPS //' >"$counters" || true
    fi
    vo=$(field "$counters" vo_drops); dec=$(field "$counters" decoder_drops)
    [ -n "$vo" ] && [ "$vo" -ge 0 ] && [ -n "$dec" ] && [ "$dec" -ge 0 ] && drops=$((vo + dec))
    # Frames never shown: those libmpv dropped, and (Reelview) those drawn over before any put.
    local over=0 unseen=-
    [ "$kind" = reelview ] && over=$(field "$shimfile" overdrawn)
    [ "$drops" != - ] && [ -n "$over" ] && unseen=$((drops + over))
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$clip" "$kind" "$run" \
        "$(time_cpu "$dir/time")" "$(time_rss_mb "$dir/time")" "$(ms_since "$t0" "$first")" "$unseen" "$drops" \
        "${over:--}" "$(field "$shimfile" puts)" "$(field "$shimfile" renders)" "$(field "$shimfile" render_ms_mean)" \
        "$(field "$shimfile" render_ms_max)" "$(field "$counters" ao)" "$status" >>"$out/results.tsv"
}

# threads PID: "tid name run_ns switches" for each thread now.
threads() {
    local t
    for t in /proc/"$1"/task/*; do
        [ -r "$t/schedstat" ] || continue
        printf '%s %s %s %s\n' "${t##*/}" "$(tr ' ' '_' <"$t/comm")" "$(cut -d' ' -f1 "$t/schedstat")" \
            "$(awk '/ctxt_switches/ {n += $2} END {print n}' "$t/status")"
    done 2>/dev/null
}

# idle KIND: the paused movie; prints one summary line and each busy thread.
idle() {
    local kind=$1 dir before after
    dir=$out/idle/$kind
    mkdir -p "$dir"
    start_player "$kind" "$dir" 720p30 paused
    wait "$watch_pid" || true
    sleep 3
    threads "$player_pid" >"$dir/before"
    sleep "$idle_seconds"
    threads "$player_pid" >"$dir/after"
    local rss
    rss=$(awk '/VmRSS/ {printf "%.0f", $2 / 1024}' "/proc/$player_pid/status")
    stop_player
    # Threads that came or went in between count from 0 / up to their last reading.
    awk -v secs="$idle_seconds" -v kind="$kind" -v rss="$rss" '
        NR == FNR { run[$1] = $3; sw[$1] = $4; next }
        { dr = $3 - run[$1]; ds = $4 - sw[$1]; name[$1] = $2; tr[$1] = dr; ts[$1] = ds; R += dr; S += ds }
        END {
            printf "  %-9s CPU %.3f %% of a core, %.1f wake-ups/s, %d threads, RSS %s MB\n",
                kind, R / (secs * 1e7), S / secs, length(name), rss
            for (t in name) if (ts[t] > 0)
                printf "      %-16s %7.1f wake-ups/s  %.3f %%\n", name[t], ts[t] / secs, tr[t] / (secs * 1e7)
        }' "$dir/before" "$dir/after" | { IFS= read -r head; echo "$head"; sort -k2,2nr; }
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) { print "-"; exit } if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# col CLIP KIND N: the numeric values of results.tsv's column N for that clip and player.
col() { awk -F'\t' -v c="$1" -v k="$2" -v n="$3" '$1 == c && $2 == k && $n ~ /^[0-9.]+$/ { print $n }' "$out/results.tsv"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a ~ /^[0-9.]+$/ && b ~ /^[0-9.]+$/ && b > 0) printf "%.2f", a / b; else print "-" }'; }
frames_of() { echo $(( $(clip_rate "$1") * clip_seconds )); }

# --- the runs --------------------------------------------------------------------------------------
echo "Reelview playback benchmark: $(date -u '+%F %T UTC'), $(nproc) cores, load $(loadavg)"
echo "reelview: $reelview"
[ "$have_mpv" = 1 ] && echo "mpv: $(mpv --version | head -1)"
echo "display $DISPLAY ${screen_w}x${screen_h}x24 (Xvfb), $runs paired runs per clip, details in $out"
echo "clips in $cache; players pinned to cores: ${cpus:-no}; audio outputs of both: $REELVIEW_AUDIO_OUTPUTS, else none"
: >"$out/results.tsv"
for clip in $clips; do
    echo "$clip: load before $(loadavg)"
    for run in $(seq 1 "$runs"); do
        if [ "$have_mpv" = 1 ] && [ $((run % 2)) = 0 ]; then
            play mpv "$clip" "$run"
            play reelview "$clip" "$run"
        else
            play reelview "$clip" "$run"
            [ "$have_mpv" = 1 ] && play mpv "$clip" "$run"
        fi
    done
    echo "$clip: load after  $(loadavg)"
done

echo
echo "Per run (clip player run cpu_s peak_MB first_ms not_shown dropped drawn_over puts drawn"
echo "draw_ms_mean draw_ms_max ao status):"
sed 's/^/  /' "$out/results.tsv"
echo
echo "Medians of $runs runs. not shown: frames libmpv dropped (frame-drop-count +"
echo "decoder-frame-drop-count) plus, for Reelview, frames libmpv drew into its picture that were drawn"
echo "over before Qt handed any to the X server; puts: full-screen pictures handed to the X server"
echo "(redraws count too) / frames in the clip; draw ms: mpv_render_context_render on Reelview's UI thread."
printf '  %-8s %-9s %7s %8s %9s %10s %10s %17s\n' clip player "CPU s" "peak MB" "first ms" "not shown" puts "draw ms mean/max"
for clip in $clips; do
    for kind in reelview mpv; do
        [ "$kind" = mpv ] && [ "$have_mpv" = 0 ] && continue
        draw=-
        [ "$kind" = reelview ] && draw="$(col "$clip" "$kind" 12 | median)/$(col "$clip" "$kind" 13 | median)"
        printf '  %-8s %-9s %7s %8s %9s %10s %10s %17s\n' "$clip" "$kind" \
            "$(col "$clip" "$kind" 4 | median)" "$(col "$clip" "$kind" 5 | median)" \
            "$(col "$clip" "$kind" 6 | median)" "$(col "$clip" "$kind" 7 | median)" \
            "$(col "$clip" "$kind" 10 | median)/$(frames_of "$clip")" "$draw"
    done
    if [ "$have_mpv" = 1 ]; then
        printf '  %-8s %-9s %7s %8s %9s\n' "$clip" "ratio" \
            "$(ratio "$(col "$clip" reelview 4 | median)" "$(col "$clip" mpv 4 | median)")" \
            "$(ratio "$(col "$clip" reelview 5 | median)" "$(col "$clip" mpv 5 | median)")" \
            "$(ratio "$(col "$clip" reelview 6 | median)" "$(col "$clip" mpv 6 | median)")"
    fi
done
bad=$(awk -F'\t' '$2 == "reelview" && $15 != 0' "$out/results.tsv" | wc -l)
[ "$bad" = 0 ] || echo "  WARNING: $bad Reelview run(s) did not end with status 0"
[ ! -s "$out/notes" ] || sed 's/^/  NOTE: /' "$out/notes"

if [ "$idle_seconds" -gt 0 ]; then
    echo
    echo "Idle, 720p30 opened paused, ${idle_seconds} s after the first frame (load $(loadavg)):"
    idle reelview
    [ "$have_mpv" = 1 ] && idle mpv
fi
echo
echo "load at the end: $(loadavg)"
