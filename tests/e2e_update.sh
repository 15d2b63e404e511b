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
# Reelview's debug lines of the update check say when it has ended, or that it is off.
export QT_LOGGING_RULES='reelview.update.debug=true'
log=$out/reelview.log
now_ms() { date +%s%3N; }

# The requests the test server has seen, and how it answers them (once one runs).
requests=
server_mode=
request_count() { if [ -n "$requests" ]; then grep -c '^GET ' "$requests" || true; else echo 0; fi; }

set_check() { printf 'CHECKFORUPDATE = %s\n' "$1" >"$prefs"; }

bars_shown() { colour_is 73 300 white && colour_is 950 300 blue; }

# launch: Reelview with the movie, until its window shows the colour bars.
launch() {
    requests_at_launch=$(request_count)
    : >"$log"
    "$reelview" "$movie" 2>>"$log" &
    pid=$!
    wait_window 'colorbars.mp4'
    xdotool mousemove 512 600
    shoot_until "$1" bars_shown || true
    expect_colour 73 300 white
    expect_colour 950 300 blue
}

# logged TEXT: waits until Reelview's log has a line with TEXT.
logged() { wait_for "$patience" "\"$1\" in Reelview's log" grep -qF "$1" "$log"; }

# quit_within SIGNAL|menu: ends Reelview, with status 0 and the preference file written. Nothing
# may hold it for 10 s, least of all a check still waiting on a silent server: when the quit
# comes 5 s or more before the check's 10 s time-out (counted from the request the server saw),
# Reelview must be gone before that time-out.
quit_within() {
    local start status=0 gone limit
    if [ "$1" = menu ]; then
        xdotool mousemove 300 3
        click_word Help 1024x40+0+0
        find_word Quit 400x500+0+0
        local x y w h
        read -r x y w h <<<"$found"
        xdotool mousemove $((x + w / 2)) $((y + h / 2))
        start=$(now_ms)
        xdotool click 1
    else
        start=$(now_ms)
        kill -"$1" $pid
    fi
    until_true "$patience" reelview_gone || fail "still running $patience s after $1"
    gone=$(now_ms)
    limit=$((start + 10000))
    if [ "$server_mode" = silent ] && [ "$(request_count)" -gt "${requests_at_launch:-0}" ]; then
        # The check would still have waited until its time-out: when that was a good while off,
        # Reelview must be gone before it.
        local timeout_at=$(( $(date -r "$requests" +%s%3N) + 10000 ))
        [ $((timeout_at - start)) -lt 5000 ] || limit=$timeout_at
    fi
    wait $pid || status=$?
    pid=
    [ "$status" = 0 ] || fail "exit status $status after $1"
    echo "$e2e_name: ended $((gone - start)) ms after $1"
    [ "$gone" -lt "$limit" ] || fail "Reelview ended $((gone - start)) ms after $1: it waited for the update check"
    [ "$(wc -l <"$prefs")" = 7 ] || fail "preference file has not seven lines: $(cat "$prefs")"
    grep -qx 'CHECKFORUPDATE = True' "$prefs" || fail "CHECKFORUPDATE not kept: $(cat "$prefs")"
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
# serve silent | reply TEXT: (re)starts the server on port 80 and waits until it listens.
serve() {
    [ -z "$server_pid" ] || { kill $server_pid; wait $server_pid 2>/dev/null || true; }
    : >"$requests"
    : >"$home/server.err"
    if [ "$1" = reply ]; then
        printf '%b' "$2" >"$home/reply"
        "$server_bin" 80 reply "$home/reply" >"$requests" 2>"$home/server.err" &
    else
        "$server_bin" 80 silent >"$requests" 2>"$home/server.err" &
    fi
    server_pid=$!
    server_mode=$1
    server_listening() { kill -0 $server_pid 2>/dev/null && grep -qx listening "$home/server.err"; }
    until_true "$patience" server_listening || fail "the test server did not start: $(cat "$home/server.err")"
}
wait_request() { wait_for "$patience" "request at the server" eval '[ "$(request_count)" -ge 1 ]'; }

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
# moves between two screenshots, both of it and not of the colour bars before it).
"$reelview" "$media/pattern_640x480.mp4" || fail "the hand-over failed"
wait_window 'pattern_640x480.mp4'
pattern_shown() { ! bars_shown && [ "$(convert "$shot" -format '%[fx:int(100*mean)]' info:)" -ge 10 ]; }
moved() {
    pattern_shown || return 1
    moved=$(compare -metric AE "$out/playing1.png" "$shot" null: 2>&1 || true)
    [ "${moved%% *}" != 0 ]
}
shoot_until playing1 pattern_shown || fail "the handed-over movie does not show ($shot)"
shoot_until playing2 moved || fail "the picture did not move while the check waited ($shot)"
[ "$(request_count)" = 1 ] || fail "the server was asked again"
quit_within TERM
[ "$(request_count)" = 1 ] || fail "$(request_count) requests for one launch"
echo "$e2e_name: one exact request; the movie plays while it waits; SIGTERM quits with 0"

serve silent
launch silent-menu
wait_request
quit_within menu
echo "$e2e_name: Help > Quit ends Reelview with 0 while the check waits"

# Quit at different moments of the check, launch after launch: never a crash at exit. (The
# moments are the point here: these pauses wait for nothing.)
for delay in 0 0.2 0.5 1 2; do
    requests_at_launch=$(request_count)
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
box_up() { [ -n "$(message_box)" ]; }
until_true "$patience" box_up || fail "no notice showed"
box=$(message_box)
read_notice() {
    eval "$(xdotool getwindowgeometry --shell "$box")"
    text=$(ocr "$shot" "${WIDTH}x${HEIGHT}+${X}+${Y}")
    mapfile -t lines < <(grep -v '^\s*$' <<<"$text")
}
notice_read() {
    read_notice
    [ "${lines[0]:-}" = "Update notification" ] &&
        grep -qx 'A new version of Reelview is available online.' <<<"$text" &&
        grep -qx 'You can download it right now from our website.' <<<"$text"
}
shoot_until notice notice_read || true
printf '%s\n' "${lines[@]}"
[ "${lines[0]:-}" = "Update notification" ] || fail "first line: ${lines[0]:-} ($shot)"
grep -qx 'A new version of Reelview is available online.' <<<"$text" || fail "no second line ($shot)"
grep -qx 'You can download it right now from our website.' <<<"$text" || fail "no third line ($shot)"
xdotool windowfocus --sync "$box" key Return
until_true "$patience" eval '! box_up' || fail "the notice did not close"
quit_within TERM
echo "$e2e_name: the notice shows when the reply names another version"

# A reply that names the running version: nothing shows.
serve reply 'HTTP/1.0 200 OK\r\n\r\nReelview 1.0\n'
launch current
wait_request
# Once the check has ended, a notice would already be on its way: the check's end is told after it.
logged "the update check has ended"
grep -qF "the update check has ended; notice due: false" "$log" || fail "a notice was due for the running version"
[ -z "$(message_box)" ] || fail "a notice showed for the running version"
quit_within TERM
echo "$e2e_name: no notice when the reply names the running version"

# The check off: no connection at all.
serve reply 'HTTP/1.0 200 OK\r\n\r\nReelview 2.0\n'
set_check False
launch off
logged "the update check is off"
[ "$(request_count)" = 0 ] || fail "the server was asked with the check off"
kill -TERM $pid
until_true "$patience" reelview_gone || fail "SIGTERM did not end Reelview"
wait $pid
pid=
echo "$e2e_name: the check off asks nothing"
echo "$e2e_name: 1 passed, 0 failed"
