#!/usr/bin/env bash
# End to end: the update check on at launch, with the real binary and the build's host.
# - The host out of reach: the movie shows at once and SIGTERM ends Reelview with 0.
# Where user and network namespaces are to be had (unshare), the rest runs in a network of its
# own, where /etc/hosts points the build's host at a server of the test's on 127.0.0.1:80:
# - a server that accepts and never answers: the exact request arrives once, the movie plays,
#   and SIGTERM or Help > Quit end Reelview with 0 at once, launch after launch;
# - a server that announces another version: the notice shows, line by line;
# - a server that names the running version, or the check turned off: nothing shows.
host=${REELVIEW_WEB_HOST:-www.quillmere.example}
server_bin=${E2E_UPDATE_SERVER:-}
if [ -z "${E2E_UPDATE_NETNS:-}" ] && [ -z "${E2E_INSIDE_XVFB:-}" ] && [ -x "$server_bin" ] &&
    unshare -rnm true 2>/dev/null; then
    export E2E_UPDATE_NETNS=1
    exec unshare -rnm bash "$0" "$@"
fi
[ "${E2E_UPDATE_NETNS:-}" != 1 ] || [ -n "${E2E_INSIDE_XVFB:-}" ] || "$server_bin" up

source "$(dirname "$0")/e2e_lib.sh" "$@"

server_pid=
e2e_cleanup_extra='[ -z "$server_pid" ] || kill $server_pid 2>/dev/null'
mkdir -p "$XDG_CONFIG_HOME"
movie=$media/colorbars.mp4

set_check() { printf 'CHECKFORUPDATE = %s\n' "$1" >"$prefs"; }

# launch: Reelview with the movie, until its window shows the colour bars.
launch() {
    "$reelview" "$movie" &
    pid=$!
    wait_window 'colorbars.mp4'
    xdotool mousemove 512 600
    sleep 1.5
    shoot "$1"
    expect_colour 73 300 white
    expect_colour 950 300 blue
}

# quit_within SIGNAL|menu: ends Reelview and checks that it is gone within 3 s (a check still
# waiting on its server must not hold it: that would take up to 10 s), with status 0 and the
# preference file written.
quit_within() {
    local start status=0
    if [ "$1" = menu ]; then
        click_word Help 1024x40+0+0
        click_word Quit 400x500+0+0
        start=$clicked_at
    else
        start=$(date +%s%N)
        kill -"$1" $pid
    fi
    for _ in $(seq 1 30); do
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
    done
    kill -0 $pid 2>/dev/null && fail "still running 3 s after $1"
    wait $pid || status=$?
    pid=
    [ "$status" = 0 ] || fail "exit status $status after $1"
    echo "$e2e_name: ended $(( ($(date +%s%N) - start) / 1000000 )) ms after $1"
    [ "$(wc -l <"$prefs")" = 7 ] || fail "preference file has not seven lines: $(cat "$prefs")"
    grep -qx 'CHECKFORUPDATE = True' "$prefs" || fail "CHECKFORUPDATE not kept: $(cat "$prefs")"
}

# click_word WORD CROP: finds WORD in that part of the screen (menus are small: enlarged) and
# clicks its middle.
click_word() {
    local x y w h
    [ "$1" = Help ] && { xdotool mousemove 300 3; sleep 0.6; }
    shoot "click-$1"
    convert "$shot" -crop "$2" +repage -resize 300% "$out/click.png"
    local ox oy
    IFS=x+ read -r _ _ ox oy <<<"$2"
    read -r x y w h < <(tesseract "$out/click.png" - tsv 2>/dev/null |
        awk -F'\t' -v word="$1" '$12==word { print int($7/3), int($8/3), int($9/3), int($10/3); exit }') ||
        fail "no \"$1\" on screen ($shot)"
    xdotool mousemove $((ox + x + w / 2)) $((oy + y + h / 2))
    clicked_at=$(date +%s%N)
    xdotool click 1
    sleep 0.6
}

message_box() { xdotool search --onlyvisible --name '^Reelview$' 2>/dev/null | head -1; }

# --- The maker's host out of reach (no network here, or a name that doesn't resolve).
if [ "${E2E_UPDATE_NETNS:-}" = 1 ] || [[ $host == *.example || $host == *.invalid ]]; then
    set_check True
    launch unreachable
    [ -z "$(message_box)" ] || fail "a message showed with the host out of reach"
    quit_within TERM
    echo "$e2e_name: host out of reach: the movie shows and SIGTERM quits with 0"
else
    echo "$e2e_name: SKIPPED the unreachable-host part: $host may be a real server"
fi

if [ "${E2E_UPDATE_NETNS:-}" != 1 ]; then
    echo "$e2e_name: SKIPPED the server parts: no user and network namespaces here"
    echo "$e2e_name: 1 passed, 0 failed"
    exit 0
fi

# --- Inside a network of our own: the build's host is 127.0.0.1 here.
hosts=$home/hosts
printf '127.0.0.1 localhost %s\n' "$host" >"$hosts"
mount --bind "$hosts" /etc/hosts

requests=$home/requests
# serve silent | reply TEXT: (re)starts the server on port 80.
serve() {
    [ -z "$server_pid" ] || { kill $server_pid; wait $server_pid 2>/dev/null || true; }
    : >"$requests"
    if [ "$1" = reply ]; then
        printf '%b' "$2" >"$home/reply"
        "$server_bin" 80 reply "$home/reply" >"$requests" 2>/dev/null &
    else
        "$server_bin" 80 silent >"$requests" 2>/dev/null &
    fi
    server_pid=$!
    sleep 0.3
    kill -0 $server_pid 2>/dev/null || fail "the test server did not start"
}
request_count() { grep -c '^GET ' "$requests" || true; }
wait_request() {
    for _ in $(seq 1 50); do
        [ "$(request_count)" -ge 1 ] && return 0
        sleep 0.1
    done
    fail "the server saw no request"
}

# A server that accepts and never answers.
serve silent
set_check True
launch silent
wait_request
# The request line, then exactly these headers (their order is the client's and means nothing),
# every line ending with CR LF, then the empty line.
expected=$(printf 'GET /reelview/version.txt HTTP/1.0\n'
    printf 'Accept: */*\nAccept-Language: en\nHost: %s\nUser-Agent: Reelview\n' "$host" | sort)
seen=$(tr -d '\r' <"$requests" | { IFS= read -r line; echo "$line"; grep -v '^$' | sort; })
[ "$seen" = "$expected" ] || fail "request was: $(od -c "$requests" | head -20)"
[ "$(tr -cd '\r' <"$requests" | wc -c)" = "$(tr -cd '\n' <"$requests" | wc -c)" ] || fail "a line without CR LF"
[ "$(tail -c 4 "$requests" | od -An -c | tr -d ' ')" = '\r\n\r\n' ] || fail "the request does not end with an empty line"
# Reelview goes on while the request waits: a movie handed over opens and plays (its picture
# moves between two screenshots).
"$reelview" "$media/pattern_640x480.mp4" || fail "the hand-over failed"
wait_window 'pattern_640x480.mp4'
sleep 0.5
shoot playing1
sleep 0.7
shoot playing2
moved=$(compare -metric AE "$out/playing1.png" "$out/playing2.png" null: 2>&1 || true)
[ "${moved%% *}" != 0 ] || fail "the picture did not move while the check waited ($shot)"
[ "$(request_count)" = 1 ] || fail "the server was asked again"
quit_within TERM
[ "$(request_count)" = 1 ] || fail "$(request_count) requests for one launch"
echo "$e2e_name: one exact request; the movie plays while it waits; SIGTERM quits with 0"

serve silent
launch silent-menu
wait_request
quit_within menu
echo "$e2e_name: Help > Quit ends Reelview with 0 while the check waits"

# Quit at different moments of the check, launch after launch: never a crash at exit.
for delay in 0 0.2 0.5 1 2; do
    "$reelview" "$movie" &
    pid=$!
    wait_window 'colorbars.mp4'
    sleep $delay
    quit_within TERM
done
echo "$e2e_name: five quits while a check was in progress, each with 0"

# A server that announces another version: the notice, one line per line.
serve reply 'HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nReelview 2.0 is out.\n'
launch announce
for _ in $(seq 1 50); do
    [ -n "$(message_box)" ] && break
    sleep 0.1
done
box=$(message_box)
[ -n "$box" ] || fail "no notice showed"
sleep 0.5
shoot notice
eval "$(xdotool getwindowgeometry --shell "$box")"
text=$(ocr "$shot" "${WIDTH}x${HEIGHT}+${X}+${Y}")
mapfile -t lines < <(grep -v '^\s*$' <<<"$text")
printf '%s\n' "${lines[@]}"
[ "${lines[0]:-}" = "Update notification" ] || fail "first line: ${lines[0]:-} ($shot)"
grep -qx 'A new version of Reelview is available online.' <<<"$text" || fail "no second line ($shot)"
grep -qx 'You can download it right now from our website.' <<<"$text" || fail "no third line ($shot)"
xdotool windowfocus --sync "$box" key Return
sleep 0.5
[ -z "$(message_box)" ] || fail "the notice did not close"
quit_within TERM
echo "$e2e_name: the notice shows when the reply names another version"

# A reply that names the running version: nothing shows.
serve reply 'HTTP/1.0 200 OK\r\n\r\nReelview 1.0\n'
launch current
wait_request
sleep 1.5
[ -z "$(message_box)" ] || fail "a notice showed for the running version"
quit_within TERM
echo "$e2e_name: no notice when the reply names the running version"

# The check off: no connection at all.
serve reply 'HTTP/1.0 200 OK\r\n\r\nReelview 2.0\n'
set_check False
launch off
sleep 1.5
[ "$(request_count)" = 0 ] || fail "the server was asked with the check off"
kill -TERM $pid
wait $pid
pid=
echo "$e2e_name: the check off asks nothing"
echo "$e2e_name: 1 passed, 0 failed"
