#!/usr/bin/env bash
# Shared by the end-to-end scripts: each runs the built reelview under an Xvfb of its own with a
# home, config and runtime folder of its own, so the scripts can't see each other's files.
# Usage, at the top of a script:  source "$(dirname "$0")/e2e_lib.sh" "$@"
# Sets: reelview (the binary), media (the fixture folder), out (screenshots), prefs (the
# preference file), patience (how long a wait may take); offers fail, wait_for, until_true,
# wait_window, shoot, shoot_until, pixel, colour_is, expect_colour, ocr, words, find_word,
# click_word, ended_with_zero, quit_and_check.
#
# Every wait here is for something to happen (a window, a picture, a word on the screen, a
# process's end), bounded by a limit far beyond what it takes on a busy two-core machine: a
# script never sleeps a fixed time hoping that something has happened meanwhile.
set -euo pipefail
reelview=$1
media=$2
out=${3:-$(mktemp -d)}
mkdir -p "$out"

if [ -z "${E2E_INSIDE_XVFB:-}" ]; then
    export E2E_INSIDE_XVFB=1
    exec xvfb-run -a -s "-screen 0 ${E2E_SCREEN:-1024x768x24} -nolisten tcp" bash "$0" "$@"
fi

home=$(mktemp -d)
runtime=$(mktemp -d)
chmod 700 "$runtime"
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$runtime
unset QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
# Tesseract spreads one small screenshot over every core and then waits for them: one is faster.
export OMP_THREAD_LIMIT=1
prefs=$XDG_CONFIG_HOME/Reelview
# Seconds any one wait may take before the script gives up on it.
patience=${E2E_PATIENCE:-60}
pid=
# Scripts that start more processes add their own cleanup to e2e_cleanup_extra.
e2e_cleanup_extra=:
trap 'eval "$e2e_cleanup_extra" || true; [ -z "$pid" ] || kill -9 $pid 2>/dev/null || true; rm -rf "$home" "$runtime"' EXIT

e2e_name=$(basename "$0" .sh)
fail() { echo "$e2e_name: FAIL: $*" >&2; exit 1; }

# until_true SECONDS COMMAND [ARG...]: runs COMMAND until it succeeds (true) or SECONDS have
# passed (false), every $poll seconds (0.1 unless set).
until_true() {
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep "${poll:-0.1}"
    done
}

# wait_for SECONDS WHAT COMMAND [ARG...]: runs COMMAND until it succeeds; the script fails when
# it hasn't within SECONDS, or at once when the running reelview ($pid) ends meanwhile.
wait_for() {
    local limit=$1 what=$2 end=$((SECONDS + $1))
    shift 2
    until "$@"; do
        [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null || fail "reelview ended while waiting for $what"
        [ "$SECONDS" -lt "$end" ] || fail "no $what within $limit s"
        sleep 0.1
    done
}

window_named() { xdotool search --name "$1" >/dev/null 2>&1; }

# wait_window NAME: waits until a window whose title matches NAME exists.
wait_window() { wait_for "$patience" "window titled $1" window_named "$1"; }

shoot() { shot=$out/$1.png; import -window root "$shot"; }

# shoot_until NAME PREDICATE [ARG...]: takes screenshots ($out/NAME.png, in $shot) until
# PREDICATE holds for the last one; false when none does within the patience. Callers then make
# their assertions on the last screenshot, so a failure says exactly what was not there.
shoot_until() {
    local name=$1 end=$((SECONDS + patience))
    shift
    while :; do
        shoot "$name"
        "$@" && return 0
        [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null || fail "reelview ended ($shot)"
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.1
    done
}

# pixel X Y -> "R G B" of the last screenshot
pixel() { convert "$shot" -format "%[fx:int(255*p{$1,$2}.r)] %[fx:int(255*p{$1,$2}.g)] %[fx:int(255*p{$1,$2}.b)]" info:; }

# colour_is X Y NAME: whether NAME's dominant channels (r, g, b each high or low) are there in
# the last screenshot; the pixel read is left in rgb.
colour_is() {
    local r g b want
    rgb=$(pixel "$1" "$2"); read -r r g b <<<"$rgb"
    hi() { [ "$1" -ge 150 ] && echo 1 || { [ "$1" -le 80 ] && echo 0 || echo x; }; }
    case $3 in
        white) want="1 1 1";; yellow) want="1 1 0";; cyan) want="0 1 1";; green) want="0 1 0";;
        magenta) want="1 0 1";; red) want="1 0 0";; blue) want="0 0 1";; black) want="0 0 0";;
    esac
    [ "$(hi "$r") $(hi "$g") $(hi "$b")" = "$want" ]
}

# expect_colour X Y NAME: fails unless NAME is there in the last screenshot.
expect_colour() { colour_is "$@" || fail "at $1,$2 expected $3, saw $rgb ($shot)"; }

# ocr FILE CROP -> the text in that part of the screenshot (enlarged: small menu fonts)
ocr() { convert "$1" -crop "$2" +repage -resize 300% "$1.ocr.png"; tesseract "$1.ocr.png" - 2>/dev/null; }

# words FILE SCALE [WxH+X+Y]: "x y w h word" for every word tesseract reads in FILE (or in that
# part of it) enlarged SCALE times, in screen coordinates.
words() {
    local crop=${3:-} ox=0 oy=0
    if [ -n "$crop" ]; then
        ox=${crop#*+}; oy=${ox#*+}; ox=${ox%+*}
        convert "$1" -crop "$crop" +repage -resize "$((100 * $2))%" "$1.big.png"
    else
        convert "$1" -resize "$((100 * $2))%" "$1.big.png"
    fi
    tesseract "$1.big.png" - tsv 2>/dev/null |
        awk -F'\t' -v s="$2" -v ox="$ox" -v oy="$oy" \
            'NR > 1 && $12 != "" { print int($7/s) + ox, int($8/s) + oy, int($9/s), int($10/s), $12 }'
}

# word_in FILE WORD SCALE [WxH+X+Y]: "x y w h" of the first word read in FILE (or that part) that
# starts with WORD (tesseract may read "..." as ".."); false when there is none.
word_in() {
    found=$(words "$1" "$3" "${4:-}" | awk -v word="$2" 'index($5, word) == 1 { print $1, $2, $3, $4; exit }')
    [ -n "$found" ]
}

# find_word WORD CROP [SCALE]: takes screenshots until WORD is read in that part of the screen
# (enlarged SCALE times, 3 unless given: menus are small); leaves "x y w h" in found.
find_word() {
    local word=$1 crop=$2 scale=${3:-3}
    shoot_until "word-$word" word_in_shot "$word" "$scale" "$crop" || fail "no \"$word\" on the screen ($shot)"
}
word_in_shot() { word_in "$shot" "$@"; }

# click_word WORD CROP [SCALE]: clicks the middle of WORD once it can be read there.
click_word() {
    local x y w h
    find_word "$@"
    read -r x y w h <<<"$found"
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}

reelview_gone() { ! kill -0 "$pid" 2>/dev/null; }

# ended_with_zero WHAT: waits (bounded) for reelview to end; status 0 and the seven lines.
ended_with_zero() {
    until_true "$patience" reelview_gone || fail "$1 did not end Reelview"
    local status=0
    wait $pid || status=$?
    pid=
    [ "$status" = 0 ] || fail "exit status $status after $1"
    [ -f "$prefs" ] || fail "no preference file after $1"
    [ "$(wc -l <"$prefs")" = 7 ] || fail "preference file has not seven lines after $1: $(cat "$prefs")"
}

# quit_and_check [SIGNAL]: ends the running reelview and checks status 0 and the seven lines.
quit_and_check() {
    kill -"${1:-TERM}" $pid
    ended_with_zero "SIG${1:-TERM}"
}
