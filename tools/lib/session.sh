# Sourced by the commands that run Windows programs (tests, run, benchmark): a private X
# display and a warm Wine server for their prefix, and one teardown that ends both.
#
#   begin_session NAME   makes $session_tmp and arms the teardown (NAME prefixes messages)
#   start_display        a private Xvfb; exports DISPLAY
#   start_wine_keeper    the prefix's persistent server and an idle Windows process
#   wine_started=1       set by a caller that started Windows programs some other way
# The teardown ends every Windows process of the prefix, then the display, on any exit.

begin_session() {
    session_name=$1
    session_tmp=$(mktemp -d)
    xvfb_pid="" keeper_pid="" wine_started=""
    trap end_session EXIT
    trap 'exit 130' INT TERM
}

end_session() {
    set +e
    # A second signal (a process group's, then its parent's) must not cut the teardown short.
    trap '' INT TERM
    # The prefix's server ends every Windows process of the run; -w waits until it is gone.
    if [ -n "$wine_started" ]; then
        wineserver -k 2>/dev/null
        timeout 30 wineserver -w 2>/dev/null
    fi
    [ -n "$keeper_pid" ] && kill "$keeper_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$session_tmp"
}

# A private Xvfb (1024x768) on a random high display number, since others on this machine may
# use the low ones by fixed numbers. Exits the command when none starts.
start_display() {
    local log=$session_tmp/xvfb.log n
    for n in $(shuf -i 100-899 -n 20); do
        [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp </dev/null >"$log" 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 100); do
            DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 && break
            kill -0 "$xvfb_pid" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$xvfb_pid" 2>/dev/null && DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
            export DISPLAY=":$n"
            return 0
        fi
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
    done
    echo "$session_name: Xvfb did not start" >&2
    cat "$log" >&2
    exit 1
}

# True while the display started by start_display runs.
display_alive() {
    kill -0 "$xvfb_pid" 2>/dev/null
}

# Wine's helper processes inherit the stdio of the first Windows program; a caller that reads
# that program's output (CTest) would wait on those pipes for seconds per program, or hang.
# So the persistent server and one idle Windows process (which keeps the desktop alive) start
# first, detached from our stdio. Needs WINEPREFIX.
start_wine_keeper() {
    local root
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    wine_started=1
    # (It fails harmlessly when a server of this prefix already runs.)
    wineserver -p </dev/null >/dev/null 2>&1 || true
    # cmd.exe waits forever on a pipe that nobody writes to.
    mkfifo "$session_tmp/idle"
    "$root/tools/wine-run.sh" cmd.exe <>"$session_tmp/idle" >/dev/null 2>&1 &
    keeper_pid=$!
}
