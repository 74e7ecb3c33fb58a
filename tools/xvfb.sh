# Sourced by the commands that need a display of their own (tests, run, benchmark).

# start_xvfb LOG: starts a private Xvfb (1024x768) on a random high display number, since
# others on this machine may use the low ones by fixed numbers; exports DISPLAY and sets
# xvfb_pid. Returns non-zero, with xvfb_pid empty, when no server could be started.
start_xvfb() {
  local log=$1 n
  xvfb_pid=""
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
  return 1
}
