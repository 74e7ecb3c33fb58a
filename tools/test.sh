#!/usr/bin/env bash
# The test command: installs what is missing, builds every target for both architectures,
# Debug and Release, and runs every CTest test of the architecture this machine runs under
# Wine on a private Xvfb. The other architecture's targets are compiled only, so a fault of
# calling convention or pointer size fails here whichever kind of machine this is.
# Usage: tools/test.sh [extra ctest args, e.g. -R Startup]
# Environment: ZEL_ARCH=i686|x86_64 chooses the architecture to run (tools/lib/arch.sh),
#   ZEL_BUILD_ROOT (default build), ZEL_WINEPREFIX (default <build root>/wineprefix-<winearch>).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
start=$SECONDS

"$root/tools/bootstrap.sh"
. "$root/tools/lib/arch.sh"
. "$root/tools/lib/build-tree.sh"
. "$root/tools/lib/session.sh"
. "$root/tools/lib/emulated.sh"
select_arch

# What the shipped 32-bit build gets on this run: the whole suite where 32-bit code runs; else
# compilation and its resource checks, and a smoke under emulation where its prefix is cached.
smoke=""
if [ "$ZEL_ARCH" = i686 ]; then
    shipped="the full suite"
elif [ $# -gt 0 ]; then
    shipped="compilation and the resource checks only (the emulated smoke is left out when tests are chosen)"
elif [ -f "$emulated_prefix/.zel-prefix" ] && emulation_available; then
    smoke=planned
    shipped="compilation, the resource checks and a smoke under qemu-user emulation (seven end-to-end tests, the handlers that throw, three failure-point tests)"
else
    shipped="compilation and the resource checks only: no cached emulated prefix at $emulated_prefix"
    shipped+=" (tools/i686-emulated-prefix.sh makes it, in a few minutes; this command then adds a smoke)"
fi
echo "test.sh: the shipped i686 build gets $shipped; the suite runs on the $ZEL_ARCH build: $arch_reason" >&2

build_root=${ZEL_BUILD_ROOT:-$root/build}
export ZEL_WINEPREFIX=${ZEL_WINEPREFIX:-$build_root/wineprefix-$ZEL_WINEARCH}

# A tree that fails to build fails the run, but the others are still built and tested.
status=0 tested=()
for arch in "$ZEL_OTHER_ARCH" "$ZEL_ARCH"; do
    for name in debug release; do
        dir=$build_root/$arch-$name
        # Where the tests run as 64-bit programs, the resource tests read the shipped 32-bit
        # Zel.exe too (built first, as the other architecture).
        extra=()
        [ "$arch" != x86_64 ] || [ "$ZEL_ARCH" != x86_64 ] || extra=(-DZEL_PRODUCT_EXE="$build_root/i686-$name/Zel.exe")
        if configure_tree "$dir" "${name^}" "$arch" -DBUILD_TESTING=ON "${extra[@]}" && cmake --build "$dir"; then
            [ "$arch" != "$ZEL_ARCH" ] || tested+=("$dir")
        else
            echo "test.sh: BUILD FAILED in $dir" >&2
            status=1
        fi
    done
done
echo "test.sh: built in $((SECONDS - start)) s" >&2
[ ${#tested[@]} -gt 0 ] || exit 1

"$root/tools/wine-prefix.sh"
begin_session test.sh
start_display
echo "test.sh: Xvfb on display $DISPLAY, Wine prefix $ZEL_WINEPREFIX" >&2
export WINEPREFIX=$ZEL_WINEPREFIX
start_wine_keeper

for dir in "${tested[@]}"; do
    echo "=== ctest in $dir ($ZEL_ARCH)"
    ctest --test-dir "$dir" --output-on-failure -j2 --timeout 120 "$@" </dev/null || status=1
    # Windows fail to open without it: say so rather than leave a puzzle of failures.
    display_alive || { echo "test.sh: Xvfb ended during the tests" >&2; exit 1; }
done
end_session
trap - EXIT INT TERM

if [ -n "$smoke" ]; then
    echo "=== the shipped i686 build under emulation (tools/i686-emulated-smoke.sh)"
    smoke_status=0
    "$root/tools/i686-emulated-smoke.sh" "$build_root/i686-release" </dev/null || smoke_status=$?
    case $smoke_status in
    0) shipped="compilation, the resource checks and a smoke under emulation, which passed" ;;
    77) shipped="compilation and the resource checks only: the emulated smoke could not run here" ;;
    *)
        shipped="compilation, the resource checks and a smoke under emulation, which FAILED"
        status=1
        ;;
    esac
fi
echo "test.sh: finished in $((SECONDS - start)) s$([ $status = 0 ] || echo ', with FAILURES');" \
    "the suite ran on the $ZEL_ARCH build, and the shipped i686 build got $shipped" >&2
exit $status
