#!/usr/bin/env bash
# The test command: installs what is missing, builds Debug and Release with their tests,
# and runs every CTest test under Wine on a private Xvfb display.
# Usage: tools/test.sh [extra ctest args, e.g. -R Startup]
# Environment: ZEL_TOOLCHAIN (toolchain file), ZEL_BUILD_ROOT (default build), ZEL_WINEPREFIX.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
start=$SECONDS

"$root/tools/bootstrap.sh"

# 32-bit Windows programs need the 32-bit Wine loader, which a kernel without IA-32
# emulation cannot start; there the 64-bit build is tested instead, and the 32-bit
# Zel.exe is still built (build/i686-*) for the tests that read its resources.
i686_too=0
if [ -z "${ZEL_TOOLCHAIN:-}" ]; then
  if /usr/lib/wine/wine --version >/dev/null 2>&1; then
    ZEL_TOOLCHAIN=$root/cmake/mingw-i686.cmake
  else
    ZEL_TOOLCHAIN=$root/cmake/mingw-x86_64.cmake
    i686_too=1
    echo "test.sh: this machine cannot run 32-bit code; testing the x86_64 build" >&2
  fi
fi
build_root=${ZEL_BUILD_ROOT:-$root/build}
export ZEL_WINEPREFIX=${ZEL_WINEPREFIX:-$build_root/wineprefix}

# configure_and_build DIR TYPE TOOLCHAIN TESTING(ON/OFF) [more cmake arguments]
configure_and_build() {
  local dir=$1 type=$2 toolchain=$3 testing=$4
  shift 4
  # A build tree made with another toolchain cannot be switched in place.
  if [ -f "$dir/CMakeCache.txt" ] &&
     ! grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$toolchain" "$dir/CMakeCache.txt"; then
    rm -rf "$dir"
  fi
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE="$type" -DBUILD_TESTING="$testing" "$@" >/dev/null || return 1
  if [ "$testing" = ON ]; then cmake --build "$dir" || return 1; else cmake --build "$dir" --target Zel || return 1; fi
}
# A configuration that fails to build fails the run, but the others are still tested.
status=0 built=()
for config in debug:Debug release:Release; do
  name=${config%%:*} type=${config#*:}
  if [ "$i686_too" = 1 ]; then
    if ! configure_and_build "$build_root/i686-$name" "$type" "$root/cmake/mingw-i686.cmake" OFF; then
      echo "test.sh: BUILD FAILED in $build_root/i686-$name" >&2
      status=1
    fi
  fi
  # The resource tests then read the 32-bit Zel.exe too.
  product=()
  [ "$i686_too" = 0 ] || product=(-DZEL_PRODUCT_EXE="$build_root/i686-$name/Zel.exe")
  if configure_and_build "$build_root/$name" "$type" "$ZEL_TOOLCHAIN" ON "${product[@]}"; then
    built+=("$name")
  else
    echo "test.sh: BUILD FAILED in $build_root/$name" >&2
    status=1
  fi
done
echo "test.sh: built in $((SECONDS - start)) s" >&2
[ ${#built[@]} -gt 0 ] || exit 1

"$root/tools/wine-prefix.sh"

xvfb_pid="" keeper_pid="" tmp=$(mktemp -d)
teardown() {
  set +e
  # The prefix's server ends every Windows process of the run; -w waits until it is gone.
  if [ -n "$keeper_pid" ]; then
    wineserver -k 2>/dev/null
    timeout 30 wineserver -w 2>/dev/null
    kill "$keeper_pid" 2>/dev/null
  fi
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap teardown EXIT
trap 'exit 130' INT TERM

. "$root/tools/xvfb.sh"
start_xvfb "$tmp/xvfb.log" || true
[ -n "$xvfb_pid" ] || { echo "test.sh: Xvfb did not start" >&2; cat "$tmp/xvfb.log" >&2; exit 1; }
echo "test.sh: Xvfb on display $DISPLAY, Wine prefix $ZEL_WINEPREFIX" >&2

# A persistent server and one idle Windows process, started with stdio detached from
# CTest: Wine's helper processes inherit the first process's stdio, and CTest would wait
# on those pipes (seconds per test) or hang.
export WINEPREFIX=$ZEL_WINEPREFIX
# (It fails harmlessly when a server of this prefix already runs.)
wineserver -p </dev/null >/dev/null 2>&1 || true
# cmd.exe waits forever on a pipe that nobody writes to.
mkfifo "$tmp/idle"
"$root/tools/wine-run.sh" cmd.exe <>"$tmp/idle" >/dev/null 2>&1 &
keeper_pid=$!

for name in "${built[@]}"; do
  dir=$build_root/$name
  echo "=== ctest in $dir"
  ctest --test-dir "$dir" --output-on-failure -j2 --timeout 120 "$@" </dev/null || status=1
  # Windows fail to open without it: say so rather than leave a puzzle of failures.
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "test.sh: Xvfb ended during the tests" >&2; exit 1; }
done
echo "test.sh: finished in $((SECONDS - start)) s$([ $status = 0 ] || echo ', with FAILURES')" >&2
exit $status
