#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's own prefix; CTest's emulator.
# Usage: tools/wine-run.sh PROGRAM [ARGS...]   (exit code of PROGRAM is passed through; 70 when it
#   crashed and still ended with 0)
# Environment: ZEL_ARCH (tools/lib/arch.sh), ZEL_WINEPREFIX (default build/wineprefix-<winearch>),
#   ZEL_WINEDEBUG (Wine's debug channels, silent by default).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/tools/lib/arch.sh"
select_arch

export WINEPREFIX="${ZEL_WINEPREFIX:-$root/build/wineprefix-$ZEL_WINEARCH}"
export WINEARCH="$ZEL_WINEARCH"
export WINEDEBUG="${ZEL_WINEDEBUG:--all}"
# No Mono or Gecko installers, and no printers imported from the host.
export WINEDLLOVERRIDES="mscoree,mshtml="
export CUPS_SERVER=/nonexistent

# A 32-bit program where no 32-bit code runs dies silently: say why instead.
if [ "$ZEL_WINEARCH" = win64 ] && [ -f "${1:-}" ]; then
    pe=$(od -An -tu4 -j60 -N4 "$1" 2>/dev/null | tr -d ' ' || true)
    machine=$([ -n "$pe" ] && od -An -tx2 -j$((pe + 4)) -N2 "$1" 2>/dev/null | tr -d ' ' || true)
    if [ "$machine" = 014c ] && ! machine_runs_32bit; then
        echo "wine-run.sh: $1 is a 32-bit program, and this machine runs no 32-bit code" \
            "(kernel IA-32 emulation disabled); build it with cmake/mingw-x86_64.cmake" >&2
        exit 126
    fi
fi

# First use: make the prefix, detached from our stdio so no Wine helper keeps a pipe open.
if [ -z "${ZEL_PREFIX_READY:-}" ] && [ ! -f "$WINEPREFIX/.zel-prefix" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    ZEL_WINEPREFIX=$WINEPREFIX "$root/tools/wine-prefix.sh" </dev/null >>"$WINEPREFIX.log" 2>&1
fi

# A crash must fail the run. Wine prints it ("wine: Unhandled page fault ..."), but with its
# debugger the process then ends with code 0 or with the exception's, as a race goes (both seen
# with Wine 8): the printed line decides. Wine's error output is therefore passed on at the end.
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
status=0
"$ZEL_WINE" "$@" 2>"$errors" || status=$?
cat "$errors" >&2
if [ "$status" = 0 ] && grep -q '^wine: Unhandled' "$errors"; then
    echo "wine-run.sh: $1 crashed (above), though its exit code was 0" >&2
    status=70
fi
# Said, so that a run that ends before the program prints anything still leaves a trace.
[ "$status" = 0 ] || echo "wine-run.sh: $1 ended with code $status" >&2
exit "$status"
