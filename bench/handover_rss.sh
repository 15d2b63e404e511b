#!/usr/bin/env bash
# Memory after many movies: one Reelview under Xvfb receives COUNT hand-overs that alternate a
# 1080p clip and a small one (as a file manager's Open With would send them) and reports its
# resident memory every 20 movies.
# Usage: bench/handover_rss.sh REELVIEW BIG_MOVIE SMALL_MOVIE [COUNT]
set -euo pipefail
if [ -z "${BENCH_INSIDE_XVFB:-}" ]; then
    export BENCH_INSIDE_XVFB=1
    exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash "$0" "$@"
fi
reelview=$1 big=$2 small=$3 count=${4:-120}
home=$(mktemp -d) runtime=$(mktemp -d)
chmod 700 "$runtime"
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
"$reelview" "$small" &
pid=$!
trap 'kill $pid 2>/dev/null; rm -rf "$home" "$runtime"' EXIT
sleep 2
rss() { awk '/VmRSS/ { print int($2 / 1024) }' /proc/$pid/status; }
echo "movies 1: RSS $(rss) MB"
for i in $(seq 2 "$count"); do
    if [ $((i % 2)) = 0 ]; then file=$big; else file=$small; fi
    "$reelview" "$file"
    sleep 0.7
    [ $((i % 20)) = 0 ] && echo "movies $i: RSS $(rss) MB, threads $(ls /proc/$pid/task | wc -l)"
done
sleep 2
echo "settled: RSS $(rss) MB"
