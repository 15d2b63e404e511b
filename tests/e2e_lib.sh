#!/usr/bin/env bash
# Shared by the end-to-end scripts: each runs the built reelview under an Xvfb of its own with a
# home, config and runtime folder of its own, so the scripts can't see each other's files.
# Usage, at the top of a script:  source "$(dirname "$0")/e2e_lib.sh" "$@"
# Sets: reelview (the binary), media (the fixture folder), out (screenshots), prefs (the
# preference file); offers fail, wait_window, shoot, pixel, expect_colour, ocr.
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
pid=
# Scripts that start more processes add their own cleanup to e2e_cleanup_extra.
e2e_cleanup_extra=:
trap 'eval "$e2e_cleanup_extra" || true; [ -z "$pid" ] || kill -9 $pid 2>/dev/null || true; rm -rf "$home" "$runtime"' EXIT

e2e_name=$(basename "$0" .sh)
fail() { echo "$e2e_name: FAIL: $*" >&2; exit 1; }

# wait_window NAME [TENTHS]: waits until a window whose title matches NAME exists.
wait_window() {
    local tenths=${2:-100}
    for _ in $(seq 1 "$tenths"); do
        xdotool search --name "$1" >/dev/null 2>&1 && return 0
        [ -n "$pid" ] && { kill -0 $pid 2>/dev/null || fail "reelview ended early"; }
        sleep 0.1
    done
    xdotool search --name "$1" >/dev/null 2>&1 || fail "no window titled $1"
}

shoot() { shot=$out/$1.png; import -window root "$shot"; }

# pixel X Y -> "R G B" of the last screenshot
pixel() { convert "$shot" -format "%[fx:int(255*p{$1,$2}.r)] %[fx:int(255*p{$1,$2}.g)] %[fx:int(255*p{$1,$2}.b)]" info:; }

# expect_colour X Y NAME: NAME's dominant channels (r, g, b each high or low)
expect_colour() {
    local rgb r g b want
    rgb=$(pixel "$1" "$2"); read -r r g b <<<"$rgb"
    hi() { [ "$1" -ge 150 ] && echo 1 || { [ "$1" -le 80 ] && echo 0 || echo x; }; }
    case $3 in
        white) want="1 1 1";; yellow) want="1 1 0";; cyan) want="0 1 1";; green) want="0 1 0";;
        magenta) want="1 0 1";; red) want="1 0 0";; blue) want="0 0 1";; black) want="0 0 0";;
    esac
    [ "$(hi "$r") $(hi "$g") $(hi "$b")" = "$want" ] || fail "at $1,$2 expected $3, saw $rgb ($shot)"
}

# ocr FILE CROP -> the text in that part of the screenshot (enlarged: small menu fonts)
ocr() { convert "$1" -crop "$2" +repage -resize 300% "$1.ocr.png"; tesseract "$1.ocr.png" - 2>/dev/null; }

# ended_with_zero WHAT: waits (bounded) for reelview to end; status 0 and the seven lines.
ended_with_zero() {
    for _ in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    kill -0 $pid 2>/dev/null && fail "$1 did not end Reelview"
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
