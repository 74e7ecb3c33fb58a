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

# Same choice as tools/test.sh: 64-bit when this machine cannot run 32-bit code.
if [ -z "${ZEL_TOOLCHAIN:-}" ]; then
  if /usr/lib/wine/wine --version >/dev/null 2>&1; then
    ZEL_TOOLCHAIN=$root/cmake/mingw-i686.cmake
  else
    ZEL_TOOLCHAIN=$root/cmake/mingw-x86_64.cmake
  fi
fi
dir=$root/build/release
if [ -f "$dir/CMakeCache.txt" ] &&
   ! grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$ZEL_TOOLCHAIN" "$dir/CMakeCache.txt"; then
  rm -rf "$dir"
fi
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ZEL_TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$dir" --target Zel
exe=$dir/Zel.exe

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  # A real desktop with a window manager: no Wine virtual desktop, windows are managed.
  export ZEL_WINEPREFIX=${ZEL_WINEPREFIX:-$root/build/wineprefix-display}
  "$root/tools/wine-prefix.sh" --no-desktop
  echo "run.sh: starting $exe on display $DISPLAY"
  exec "$root/tools/wine-run.sh" "$exe" "$@"
fi

# No display: a private Xvfb with the tests' settings (virtual desktop), in its own prefix
# so that a run never disturbs a test run.
export ZEL_WINEPREFIX=${ZEL_WINEPREFIX:-$root/build/wineprefix-run}
export WINEPREFIX=$ZEL_WINEPREFIX
"$root/tools/wine-prefix.sh"

xvfb_pid="" zel_pid="" tmp=$(mktemp -d)
teardown() {
  set +e
  if [ -n "$zel_pid" ]; then
    wineserver -k 2>/dev/null
    timeout 30 wineserver -w 2>/dev/null
  fi
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap teardown EXIT
trap 'exit 130' INT TERM

. "$root/tools/xvfb.sh"
start_xvfb "$tmp/xvfb.log" || true
[ -n "$xvfb_pid" ] || { echo "run.sh: Xvfb did not start" >&2; cat "$tmp/xvfb.log" >&2; exit 1; }
echo "run.sh: no X display reachable; started Xvfb on $DISPLAY (1024x768)"

"$root/tools/wine-run.sh" "$exe" "$@" </dev/null >"$tmp/zel.log" 2>&1 &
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
  cat "$tmp/zel.log" >&2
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
