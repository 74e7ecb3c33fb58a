#!/usr/bin/env bash
# Runs tests at other DPIs than the shared prefix's, in a Wine prefix of its own: the DPI is the
# prefix's (LogPixels, read when its server starts), so changing it in the shared test prefix would
# change it under the tests running there meanwhile. The prefix is made once (tools/wine-prefix.sh,
# a minute or so) and kept; it shares the tests' display. The tests are told the DPI in ZEL_DPI.
# Usage: tests/e2e/dpi-prefix.sh DIR PROGRAM [FILTER [DPI...]]
#   DIR holds the prefix; PROGRAM is a gtest program, run once at each DPI with --gtest_filter=FILTER.
#   By default the end-to-end tests of the screen's DPI (HighDpi.*) at 96, 144 and 192 DPI.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$root/tools/lib/arch.sh"
. "$root/tools/lib/session.sh"
select_arch
dir=$1
program=$2
filter=${3:-HighDpi.*}
dpis=("${@:4}")
[ ${#dpis[@]} -gt 0 ] || dpis=(96 144 192)
prefix=$dir/prefix-$ZEL_WINEARCH
mkdir -p "$dir"
# Under emulation a prefix takes minutes to make: the emulated suite names a ready one to copy.
if [ -n "${ZEL_PREFIX_SEED:-}" ] && [ ! -f "$prefix/.zel-prefix" ]; then
    rm -rf "$prefix"
    cp -a "$ZEL_PREFIX_SEED" "$prefix"
fi
# Wine's helper processes keep the stdio of the first Windows program: give them a log, not ours.
env -u DISPLAY ZEL_WINEPREFIX="$prefix" "$root/tools/wine-prefix.sh" </dev/null >>"$dir/setup.log" 2>&1

export ZEL_WINEPREFIX=$prefix WINEPREFIX=$prefix ZEL_PREFIX_READY=1
stop_server() {
    wineserver -k 2>/dev/null || true
    timeout 30 wineserver -w 2>/dev/null || true
}
begin_session dpi-prefix.sh
status=0
for dpi in "${dpis[@]}"; do
    stop_server
    [ -n "$keeper_pid" ] && kill "$keeper_pid" 2>/dev/null && wait "$keeper_pid" 2>/dev/null
    rm -f "$session_tmp/idle"
    "$root/tools/wine-run.sh" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
        </dev/null >>"$dir/setup.log" 2>&1
    # The server reads the DPI when it starts.
    stop_server
    start_wine_keeper
    echo "dpi-prefix.sh: at $dpi DPI"
    ZEL_DPI=$dpi "$root/tools/wine-run.sh" "$program" --gtest_filter="$filter" || status=1
done
exit "$status"
