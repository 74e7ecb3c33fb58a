#!/usr/bin/env bash
# Creates the project's Wine prefix if missing, applies the settings the tests rely on and
# installs the test printers. Quick, and touches nothing, when all of that is already done.
# Usage: tools/wine-prefix.sh [--no-desktop]
#   --no-desktop: no virtual desktop, for a real display with a window manager.
# Environment: ZEL_ARCH (tools/lib/arch.sh), ZEL_WINEPREFIX (default build/wineprefix-<winearch>).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/tools/lib/arch.sh"
select_arch
desktop=1
case "${1:-}" in
--no-desktop) desktop=0 ;;
"") ;;
*) echo "usage: $0 [--no-desktop]" >&2; exit 2 ;;
esac

prefix="${ZEL_WINEPREFIX:-$root/build/wineprefix-$ZEL_WINEARCH}"
export ZEL_WINEPREFIX="$prefix" ZEL_PREFIX_READY=1
stamp="$prefix/.zel-prefix"
want="v1 $ZEL_WINEARCH desktop=$desktop"
ready() { [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && "$root/tools/wine-printer.sh" --installed; }

ready && exit 0

mkdir -p "$(dirname "$prefix")"
# Two test processes may arrive here together: one makes the prefix, the other waits.
exec 9>"$prefix.lock"
flock -w 300 9
ready && exit 0

run() { "$root/tools/wine-run.sh" "$@"; }
stop_server() {
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    WINEPREFIX="$prefix" wineserver -w 2>/dev/null || true
}
# Prefix creation must not open windows on a real display.
unset DISPLAY

if ! [ -f "$stamp" ] || [ "$(cat "$stamp")" != "$want" ]; then
    # A prefix of the other architecture, or one whose creation was interrupted, is redone.
    if [ -d "$prefix" ] && ! grep -q "^v1 $ZEL_WINEARCH " "$stamp" 2>/dev/null; then
        stop_server
        rm -rf "$prefix"
    fi
    # One server, and one start of Wine's services, for all the steps below rather than one
    # per step: seconds natively, minutes under emulation, where a server that ends with the
    # last program of a step was also seen to kill that program before it had exited.
    mkdir -p "$prefix"
    WINEPREFIX="$prefix" WINEARCH="$ZEL_WINEARCH" wineserver -p </dev/null >/dev/null 2>&1 || true
    trap stop_server EXIT
    if [ ! -f "$prefix/system.reg" ]; then
        echo "wine-prefix: creating $ZEL_WINEARCH prefix $prefix" >&2
        if [ "$ZEL_WINEARCH" = win64 ] && i386_emulated; then
            echo "wine-prefix: qemu runs 32-bit programs here; the 64-bit prefix is made without it" >&2
            without_i386_emulator "$root/tools/wine-run.sh" wineboot -i
        else
            run wineboot -i
        fi
    fi

    # A crash must end the process (exit code 5), not open a modal dialog that hangs a test.
    run reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null
    if [ "$desktop" = 1 ]; then
        # Under Xvfb with no window manager, hiding a top-level window stalls ~2 s without this.
        run reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
        run reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null
    else
        run reg delete 'HKCU\Software\Wine\Explorer' /v Desktop /f >/dev/null 2>&1 || true
    fi
    # Caption buttons are drawn with Marlett; without it they show letters.
    mkdir -p "$prefix/drive_c/windows/Fonts"
    cp -f /usr/share/wine/fonts/marlett.ttf "$prefix/drive_c/windows/Fonts/"
fi

"$root/tools/wine-printer.sh"
# Everything above ran with no display, which started the prefix's desktop without one (or
# the registry changes need a restart to apply): stop the server we started, so that the next
# program starts it again on its own display, and the registry reaches disk.
stop_server
echo "$want" >"$stamp"
