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
select_arch
echo "test.sh: running the $ZEL_ARCH build: $arch_reason; the $ZEL_OTHER_ARCH build is compiled only" >&2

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
echo "test.sh: ran the $ZEL_ARCH build ($arch_reason); compiled the $ZEL_OTHER_ARCH build only" >&2
echo "test.sh: finished in $((SECONDS - start)) s$([ $status = 0 ] || echo ', with FAILURES')" >&2
exit $status
