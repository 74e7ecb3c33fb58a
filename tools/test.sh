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

# Under emulation both whole trees would take the test command past an hour: the Release tree, which
# ships, runs whole, and the Debug tree its in-process and failure-point programs, which carry the
# allocation and state checks that only Debug builds have (docs/i686-emulated.md).
emulated_scope="the Release tree's whole suite (but the setup package's tests) and the Debug tree's unit and failure-point programs"
emulated_debug_labels='unit|failpoints'

# What the shipped 32-bit build gets on this run: the whole suite, natively where 32-bit code
# runs, else under emulation (its prefix made first when missing); where neither can be had,
# compilation and its resource checks.
emulated=""
if [ "$ZEL_ARCH" = i686 ]; then
    shipped="the full suite"
elif emulation_available; then
    emulated=planned
    shipped="compilation and, under qemu-user emulation, $emulated_scope"
else
    shipped="compilation and the resource checks only: this machine runs no 32-bit code, and no emulation:"
    shipped+=" no emulator at $emulated_qemu, or no binfmt_misc of a user namespace's own on this kernel"
fi
echo "test.sh: the shipped i686 build gets $shipped; the suite runs on the $ZEL_ARCH build: $arch_reason" >&2

build_root=${ZEL_BUILD_ROOT:-$root/build}
export ZEL_WINEPREFIX=${ZEL_WINEPREFIX:-$build_root/wineprefix-$ZEL_WINEARCH}

# A tree that fails to build fails the run, but the others are still built and tested.
status=0 tested=() emulated_args=()
for arch in "$ZEL_OTHER_ARCH" "$ZEL_ARCH"; do
    for name in debug release; do
        dir=$build_root/$arch-$name
        # Where the tests run as 64-bit programs, the resource tests read the shipped 32-bit
        # Zel.exe too (built first, as the other architecture).
        extra=()
        [ "$arch" != x86_64 ] || [ "$ZEL_ARCH" != x86_64 ] || extra=(-DZEL_PRODUCT_EXE="$build_root/i686-$name/Zel.exe")
        # Under emulation the same tests take several times as long (docs/i686-emulated.md).
        time_factor=1
        [ "$arch" != i686 ] || [ -z "$emulated" ] || time_factor=4
        extra+=(-DZEL_TEST_TIME_FACTOR=$time_factor)
        if configure_tree "$dir" "${name^}" "$arch" -DBUILD_TESTING=ON "${extra[@]}" && cmake --build "$dir"; then
            [ "$arch" != "$ZEL_ARCH" ] || tested+=("$dir")
            if [ "$arch" = i686 ] && [ -n "$emulated" ]; then
                [ "$name" != debug ] || emulated_args+=(--labels "$emulated_debug_labels")
                emulated_args+=("$dir")
            fi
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

if [ -n "$emulated" ]; then
    echo "=== the shipped i686 build under emulation (tools/i686-emulated-suite.sh)"
    emulated_status=0
    if [ ! -f "$emulated_prefix/.zel-prefix" ]; then
        echo "test.sh: no emulated 32-bit prefix at $emulated_prefix yet: making it (a few minutes)" >&2
        "$root/tools/i686-emulated-prefix.sh" </dev/null || emulated_status=$?
    fi
    [ ${#emulated_args[@]} -gt 0 ] || emulated_status=2
    [ $emulated_status != 0 ] ||
        "$root/tools/i686-emulated-suite.sh" "${emulated_args[@]}" -- "$@" </dev/null || emulated_status=$?
    case $emulated_status in
    0) shipped="compilation and, under emulation, $emulated_scope, which passed" ;;
    77) shipped="compilation and the resource checks only: the emulated suite could not run here" ;;
    *)
        shipped="compilation and, under emulation, $emulated_scope, which FAILED"
        status=1
        ;;
    esac
fi
echo "test.sh: finished in $((SECONDS - start)) s$([ $status = 0 ] || echo ', with FAILURES');" \
    "the suite ran on the $ZEL_ARCH build, and the shipped i686 build got $shipped" >&2
exit $status
