#!/usr/bin/env bash
# Start-up only, quickly, under both of Wine's display drivers: Zel against its floor (and the
# bare window), the programs taking turns, then the working set; and, from the marked build of
# Zel (framework/base/startupmarks.h), where its start-up time goes step by step.
# Usage: bench/startup.sh [RUNS]   (start-ups per program and driver, default 11)
# Environment: ZEL_BENCH_OUT (directory for the figures, default build/bench-startup);
#   ZEL_BENCH_BEFORE (a Zel.exe built from an earlier commit: measured in the same rounds).
# Builds build/bench-<arch>-release and build/bench-<arch>-marks as needed; measures the
# architecture that runs here, as bench/run.sh does.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
runs=${1:-11}
out=${ZEL_BENCH_OUT:-$root/build/bench-startup}

. "$root/tools/lib/arch.sh"
. "$root/tools/lib/build-tree.sh"
. "$root/tools/lib/session.sh"
select_arch

release=$root/build/bench-$ZEL_ARCH-release
marks=$root/build/bench-$ZEL_ARCH-marks
configure_tree "$release" Release "$ZEL_ARCH" -DBUILD_TESTING=OFF
cmake --build "$release" >/dev/null
configure_tree "$marks" Release "$ZEL_ARCH" -DBUILD_TESTING=OFF -DZEL_STARTUP_MARKS=ON
cmake --build "$marks" --target Zel >/dev/null

winpath() { echo "Z:$(echo "$1" | tr / '\\')"; }
mkdir -p "$out"

# The same prefix as bench/run.sh; the null driver's is a copy of it with Graphics=null.
prefix=$root/build/bench-prefix-$ZEL_WINEARCH
ZEL_WINEPREFIX=$prefix "$root/tools/wine-prefix.sh"
null_prefix=$prefix-null
if [ ! -d "$null_prefix" ]; then
    cp -a "$prefix" "$null_prefix"
    ZEL_WINEPREFIX=$null_prefix "$root/tools/wine-run.sh" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f \
        </dev/null >/dev/null
    WINEPREFIX=$null_prefix wineserver -k 2>/dev/null || true
    WINEPREFIX=$null_prefix wineserver -w 2>/dev/null || true
fi

measure_with() {
    local driver=$1
    echo "bench: start-up under the $driver driver ($runs rounds)" >&2
    rm -f "$out/marks-$driver.txt"
    (
        begin_session "bench-$driver"
        if [ "$driver" = null ]; then
            export ZEL_WINEPREFIX=$null_prefix
            unset DISPLAY
        else
            export ZEL_WINEPREFIX=$prefix
            start_display
        fi
        export WINEPREFIX=$ZEL_WINEPREFIX
        start_wine_keeper
        "$root/tools/wine-run.sh" cmd.exe /c ver </dev/null >/dev/null 2>&1 || true
        ZEL_STARTUP_MARKS=$(winpath "$out/marks-$driver.txt") "$root/tools/wine-run.sh" "$release/bench/measure.exe" \
            --parts startup --zel "$(winpath "$release/Zel.exe")" --floor "$(winpath "$release/bench/floor.exe")" \
            --bare "$(winpath "$release/bench/bare.exe")" --zel-marks "$(winpath "$marks/Zel.exe")" \
            ${ZEL_BENCH_BEFORE:+--zel-before "$(winpath "$ZEL_BENCH_BEFORE")"} \
            --runs "$runs" --idle-seconds 2 </dev/null 2>"$out/measure-$driver.log" | tr -d '\r' >"$out/figures-$driver.txt"
    )
    python3 "$root/bench/marks.py" "$out/marks-$driver.txt" "$(basename "$marks")" >"$out/steps-$driver.md"
    # An earlier build that marks its steps too (configured with -DZEL_STARTUP_MARKS=ON).
    if [ -n "${ZEL_BENCH_BEFORE:-}" ]; then
        python3 "$root/bench/marks.py" "$out/marks-$driver.txt" "$(basename "$(dirname "$ZEL_BENCH_BEFORE")")" \
            >"$out/steps-before-$driver.md"
    fi
}
measure_with null
measure_with xvfb

for driver in null xvfb; do
    f=$out/figures-$driver.txt
    val() { sed -n "s/^$1=//p" "$f"; }
    echo "## $driver driver"
    echo
    echo "Zel / floor start-up: median $(val startup.zel.median_ms) / $(val startup.floor.median_ms) ms," \
        "round by round $(val startup.paired_ratio.median) (min $(val startup.paired_ratio.min)," \
        "max $(val startup.paired_ratio.max)); CPU to ready $(val startup.zel.cpu.mean_ms) / $(val startup.floor.cpu.mean_ms) ms;" \
        "bare window $(val startup.bare.median_ms) ms; $(val startup.zel.runs) rounds"
    if [ -n "${ZEL_BENCH_BEFORE:-}" ]; then
        echo "Earlier Zel / floor: median $(val startup.zel_before.median_ms) ms, round by round" \
            "$(val startup.zel_before.paired_ratio.median); CPU to ready $(val startup.zel_before.cpu.mean_ms) ms;" \
            "working set $(val memory.zel_before.working_set_kib) KiB"
    fi
    echo "Working set: Zel $(val memory.zel.working_set_kib) KiB, floor $(val memory.floor.working_set_kib) KiB"
    echo
    cat "$out/steps-$driver.md"
    echo
    if [ -s "$out/steps-before-$driver.md" ] && ! grep -q '^no marks' "$out/steps-before-$driver.md"; then
        echo "Earlier build:"
        echo
        cat "$out/steps-before-$driver.md"
        echo
    fi
done
