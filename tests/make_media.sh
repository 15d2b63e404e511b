#!/usr/bin/env bash
# Makes the small movies the tests play, with ffmpeg, into the folder given.
# A file that already exists is kept, so running it again costs next to nothing.
set -euo pipefail

out=${1:?usage: make_media.sh OUTDIR}
mkdir -p "$out"
cd "$out"

ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }

# Writes to a temporary name first so an interrupted run never leaves half a fixture behind.
make() {
    local name=$1
    shift
    [ -s "$name" ] && return 0
    local tmp="tmp-$$-$name"
    ff "$@" "$tmp"
    mv -f "$tmp" "$name"
}

# Video with a keyframe every half second, so seeking and backward play stay cheap.
h264=(-c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 12 -keyint_min 12 -sc_threshold 0)
aac=(-c:a aac -b:a 64k)

make pattern_640x480.mp4 -f lavfi -i testsrc2=size=640x480:rate=24:duration=4 \
    -f lavfi -i sine=frequency=440:sample_rate=48000:duration=4 "${h264[@]}" "${aac[@]}" -shortest
make pattern_352x240.mp4 -f lavfi -i testsrc2=size=352x240:rate=24:duration=2 "${h264[@]}"
make pattern_960x720.mp4 -f lavfi -i testsrc2=size=960x720:rate=24:duration=2 "${h264[@]}"
make pattern_640x360.mp4 -f lavfi -i testsrc2=size=640x360:rate=24:duration=2 "${h264[@]}"
# Non-square pixels: 720 x 480 stored, 853 x 480 shown.
make anamorphic_720x480.mp4 -f lavfi -i testsrc2=size=720x480:rate=24:duration=2 -vf setsar=32/27 "${h264[@]}"
# Stored 640 x 480 with a 90 degree display rotation: shown 480 x 640.
# ffmpeg writes the rotation only when it copies the stream, so encode first, then remux.
make rotated_source.mp4 -f lavfi -i testsrc2=size=640x480:rate=24:duration=2 "${h264[@]}"
make rotated_90.mp4 -i rotated_source.mp4 -c copy -metadata:s:v:0 rotate=90
make rotated_180.mp4 -i rotated_source.mp4 -c copy -metadata:s:v:0 rotate=180
make rotated_270.mp4 -i rotated_source.mp4 -c copy -metadata:s:v:0 rotate=270
# A phone clip's shape: stored 640 x 360, shown 360 x 640.
make rotated_source_360.mp4 -f lavfi -i testsrc2=size=640x360:rate=24:duration=2 "${h264[@]}"
make rotated_90_640x360.mp4 -i rotated_source_360.mp4 -c copy -metadata:s:v:0 rotate=90
# Each rotated clip's first picture as it must be seen: ffmpeg turns it by the display matrix.
for clip in rotated_90 rotated_180 rotated_270 rotated_90_640x360; do
    make "${clip}_upright.png" -i "$clip.mp4" -frames:v 1
done
make audio_only.m4a -f lavfi -i sine=frequency=660:sample_rate=48000:duration=3 "${aac[@]}"
make colorbars.mp4 -f lavfi -i smptebars=size=640x480:rate=24:duration=20 \
    -f lavfi -i sine=frequency=1000:sample_rate=48000:duration=20 "${h264[@]}" "${aac[@]}" -shortest
make still.png -f lavfi -i testsrc2=size=320x240 -frames:v 1

# The shapes people's own files have. ffmpeg's default x264 settings: one keyframe every 250
# frames (here the whole clip is one GOP) and B-frames, with no sound track.
make longgop_silent.mp4 -f lavfi -i testsrc2=size=640x360:rate=24:duration=4 -c:v libx264 -pix_fmt yuv420p
# The sound track starts a second after the picture.
make late_audio.mp4 -f lavfi -i testsrc2=size=640x360:rate=24:duration=4 \
    -itsoffset 1 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=3 \
    -c:v libx264 -pix_fmt yuv420p "${aac[@]}"

# Not movies. The mp4 muxer writes its index at the end, so the first 4 KiB have no index.
[ -e truncated.mp4 ] || { head -c 4096 pattern_640x480.mp4 > tmp-$$-truncated.mp4 && mv -f tmp-$$-truncated.mp4 truncated.mp4; }
[ -e empty.mp4 ] || : > empty.mp4
[ -e notamovie.mp4 ] || printf 'This is a plain text file.\nIt only has a movie'"'"'s name.\n' > notamovie.mp4
[ -e notamovie.txt ] || cp notamovie.mp4 notamovie.txt
# A playlist naming a real movie: opening it must not play what it names.
[ -e playlist.m3u ] || printf '#EXTM3U\n%s\n' "$PWD/pattern_640x480.mp4" > playlist.m3u
mkdir -p folder.mp4
# A libmpv EDL text naming two movies of different sizes, with a movie's name: a movie file must
# never make Reelview read the files it names.
[ -e edl_two_clips.mp4 ] || printf '# mpv EDL v0\n%s\n%s\n' "$PWD/pattern_640x480.mp4" "$PWD/pattern_352x240.mp4" \
    > edl_two_clips.mp4
exit 0
