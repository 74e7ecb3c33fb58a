#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's own prefix; CTest's emulator.
# Usage: tools/wine-run.sh PROGRAM [ARGS...]   (exit code of PROGRAM is passed through)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Some kernels are booted with IA-32 emulation disabled: the 32-bit Wine loader then
# cannot start at all, and only 64-bit Wine (with a 64-bit prefix) is usable.
if [ -z "${ZEL_WINEARCH:-}" ]; then
  if /usr/lib/wine/wine --version >/dev/null 2>&1; then ZEL_WINEARCH=win32; else ZEL_WINEARCH=win64; fi
fi
export ZEL_WINEARCH
case "$ZEL_WINEARCH" in
  win32) loader=/usr/lib/wine/wine ;;
  win64) loader=/usr/lib/wine/wine64 ;;
  *) echo "wine-run.sh: ZEL_WINEARCH must be win32 or win64" >&2; exit 2 ;;
esac

export WINEPREFIX="${ZEL_WINEPREFIX:-$root/build/wineprefix}"
export WINEARCH="$ZEL_WINEARCH"
export WINEDEBUG="${ZEL_WINEDEBUG:--all}"
# No Mono or Gecko installers, and no printers imported from the host.
export WINEDLLOVERRIDES="mscoree,mshtml="
export CUPS_SERVER=/nonexistent

# A 32-bit program in a 64-bit-only Wine dies silently: say why instead.
if [ "$ZEL_WINEARCH" = win64 ] && [ -f "${1:-}" ]; then
  pe=$(od -An -tu4 -j60 -N4 "$1" 2>/dev/null | tr -d ' ' || true)
  machine=$( [ -n "$pe" ] && od -An -tx2 -j$((pe + 4)) -N2 "$1" 2>/dev/null | tr -d ' ' || true)
  if [ "$machine" = 014c ]; then
    echo "wine-run.sh: $1 is a 32-bit program, and this machine runs no 32-bit code" \
         "(kernel IA-32 emulation disabled); build it with cmake/mingw-x86_64.cmake" >&2
    exit 126
  fi
fi

# First use: make the prefix, detached from our stdio so no Wine helper keeps a pipe open.
if [ -z "${ZEL_PREFIX_READY:-}" ] && [ ! -f "$WINEPREFIX/.zel-prefix" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  "$root/tools/wine-prefix.sh" </dev/null >>"$WINEPREFIX.log" 2>&1
fi

exec "$loader" "$@"
