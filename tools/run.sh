#!/usr/bin/env bash
# The run command: installs what is missing, builds the Release Zel.exe and runs it.
#   - With a reachable X display in DISPLAY: runs Zel there, in the foreground.
#   - Without one: runs Zel on a private Xvfb, saves a screenshot of its main window to
#     build/screenshots/zel-main.png, then closes it. ZEL_RUN_KEEP=SECONDS keeps it open
#     that long first, to watch it live (x11vnc).
# Usage: tools/run.sh [Zel.exe arguments]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

"$root/tools/bootstrap.sh"
. "$root/tools/lib/arch.sh"
. "$root/tools/lib/build-tree.sh"
. "$root/tools/lib/session.sh"
select_arch
echo "run.sh: the $ZEL_ARCH build: $arch_reason"
dir=$root/build/$ZEL_ARCH-release
configure_tree "$dir" Release "$ZEL_ARCH"
cmake --build "$dir" --target Zel
exe=$dir/Zel.exe

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  # A real desktop with a window manager: no Wine virtual desktop, windows are managed.
  export ZEL_WINEPREFIX=${ZEL_WINEPREFIX:-$root/build/wineprefix-display-$ZEL_WINEARCH}
  "$root/tools/wine-prefix.sh" --no-desktop
  echo "run.sh: starting $exe on display $DISPLAY"
  exec "$root/tools/wine-run.sh" "$exe" "$@"
fi

# No display: a private Xvfb with the tests' settings (virtual desktop), in its own prefix
# so that a run never disturbs a test run.
export ZEL_WINEPREFIX=${ZEL_WINEPREFIX:-$root/build/wineprefix-run-$ZEL_WINEARCH}
export WINEPREFIX=$ZEL_WINEPREFIX
"$root/tools/wine-prefix.sh"

begin_session run.sh
start_display
echo "run.sh: no X display reachable; started Xvfb on $DISPLAY (1024x768)"

wine_started=1
"$root/tools/wine-run.sh" "$exe" "$@" </dev/null >"$session_tmp/zel.log" 2>&1 &
zel_pid=$!
echo "run.sh: started $exe"

# The main window is an X window of its own inside Wine's desktop window.
wid=""
for _ in $(seq 600); do  # up to 2 min: Wine starts slowly on a loaded machine
  wid=$(xdotool search --name '^Untitled - Zel$' 2>/dev/null | head -n1 || true)
  [ -n "$wid" ] && break
  kill -0 "$zel_pid" 2>/dev/null || break
  sleep 0.2
done
if [ -z "$wid" ]; then
  echo "run.sh: no window titled \"Untitled - Zel\" appeared; Zel's output:" >&2
  cat "$session_tmp/zel.log" >&2
  exit 1
fi
sleep 1  # let it finish painting
mkdir -p "$root/build/screenshots"
shot=$root/build/screenshots/zel-main.png
import -window "$wid" "$shot"
echo "run.sh: window \"Untitled - Zel\" is up; screenshot of it: $shot"

if [ -n "${ZEL_RUN_KEEP:-}" ]; then
  if command -v x11vnc >/dev/null; then
    echo "run.sh: to watch live: x11vnc -display $DISPLAY -localhost -nopw -forever, then a VNC viewer on localhost:5900"
  else
    echo "run.sh: to watch live: apt-get install x11vnc; x11vnc -display $DISPLAY -localhost -nopw -forever"
  fi
  echo "run.sh: keeping Zel open for $ZEL_RUN_KEEP s"
  sleep "$ZEL_RUN_KEEP"
else
  echo "run.sh: set ZEL_RUN_KEEP=SECONDS to keep it open and watch it live (x11vnc on $DISPLAY)"
fi

# taskkill without /f asks the windows to close (WM_CLOSE), as a user would.
"$root/tools/wine-run.sh" taskkill /im Zel.exe </dev/null >/dev/null 2>&1 || true
for _ in $(seq 50); do kill -0 "$zel_pid" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$zel_pid" 2>/dev/null; then
  echo "run.sh: Zel did not close within 10 s; ending it" >&2
else
  wait "$zel_pid" && code=0 || code=$?
  echo "run.sh: Zel closed (exit code $code)"
fi
